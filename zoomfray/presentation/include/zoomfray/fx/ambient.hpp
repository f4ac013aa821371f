#pragma once
// Screen-space ambience of the world view: faint parallax streaks at three depths and a cloud of motes
// behind the world, and the speed vignette over it. Both draw in window pixels whatever transform the
// canvas holds and leave its state as they found it.
#include <cstdint>

#include <glyphweave/draw.hpp>
#include <pictor/canvas.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>

namespace zoomfray::fx::ambient {

using quadrel::vector::Vector;

// fmod(a, m), plus |m| when the remainder is negative.
float wrap(float a, float m);

// One parallax streak: from (x, y) to (x + length, y).
struct Streak {
    float x = 0.0f;
    float y = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
};
std::uint32_t parallax_count(Quality quality);
Streak parallax_streak(std::uint32_t i, Vector size, Vector focus, float time);
// The centre of the mote cloud: within the middle 40 % of the window, sliding against the focus.
Vector mote_centre(Vector size, Vector focus);

// The vignette's speed factor clamp((speed − 48) / 400, 0, 1) and its streak count (0 draws nothing).
float vignette_factor(float speed);
std::uint32_t vignette_count(float speed, Quality quality);
Streak vignette_streak(std::uint32_t i, Vector size, float s, float time);

void draw_parallax(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, Vector size, Vector focus,
                   float time, Quality quality);
void draw_vignette(pictor::Canvas &canvas, Vector size, float speed, float time, Quality quality);

} // namespace zoomfray::fx::ambient
