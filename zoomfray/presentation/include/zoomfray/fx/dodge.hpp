#pragma once
// The dodge glow of a versus fighter: fading afterimage ellipses along its recent path and a glow on
// its newest position, while its dodge value is above 0.
#include <cstddef>
#include <span>
#include <vector>

#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/track.hpp>

namespace zoomfray::fx::dodge {

// One afterimage: the sample it stands on and its size factor H.
struct Afterimage {
    std::size_t sample = 0;
    float size = 0.0f;
};
// The afterimages of n samples, newest first; the newest sample itself gets none.
std::vector<Afterimage> afterimages(std::size_t n, Quality quality);

// Draws the glow of one fighter (samples oldest first, `up` its world up vector); nothing without
// samples or for a dodge value of 0 or less.
void draw(pictor::Canvas &canvas, const kinema::transform::Transform &view,
          std::span<const track::Sample> samples, quadrel::vector::Vector up, float dodge,
          pictor::color::Color accent, Quality quality);

} // namespace zoomfray::fx::dodge
