#pragma once
// The motion trail of one fighter per frame: a tapered ribbon along its recent body-centre path while
// it dashes or runs fast, friction sparks while it brakes or slides, and while it dashes a swirl, a
// fan of speed streaks and a glow on its body.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/track.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::fx::trail {

using pictor::color::Color;
using quadrel::vector::Vector;

// The trail drive at a speed: clamp((speed − 48) / 400, 0, 1); 0 for NaN.
float intensity(float speed);

// The streak hash of the dash fan: 16 bits of x, and those over 65535.
std::uint32_t mix(std::uint32_t x);
float unit(std::uint32_t x);

// One streak of the dash fan: where it lies across the travel (−1..1), how long it is and how far it lags.
struct DashLine {
    float across = 0.0f;
    float length = 0.0f;
    float lag = 0.0f;
};
DashLine dash_line(std::uint32_t k, std::uint32_t n, std::uint32_t seed, float t);

// One speed streak in view coordinates; `reach` is how far behind the streak origin it ends.
struct DashStreak {
    Vector from;
    Vector to;
    float reach = 0.0f;
    bool central = false; // near the middle of the fan
};
std::vector<DashStreak> dash_lines(std::uint32_t n, std::uint32_t seed, float t, float L, Vector origin,
                                   Vector side, Vector direction);

// The ribbon's look: its alpha and its largest half width W in view pixels.
struct Ribbon {
    float alpha = 0.0f;
    float half_width = 0.0f;
};
// None below the quality's threshold; a dash always has one.
std::optional<Ribbon> ribbon(bool dashing, float drive, Quality quality, float zoom);
// The closed ribbon outline over the view-mapped points (oldest first), tapering to the oldest; false
// (nothing appended) for fewer than 3 points or a trail of 6 px or less.
bool append_ribbon(pictor::path::Path &path, std::span<const Vector> points, float half_width);

// The friction sparks of one fighter: where and how many; none when it neither brakes nor slides fast.
struct Sparks {
    glyphweave::draw::Place place;
    std::uint32_t count = 0;
};
std::optional<Sparks> sparks(const character::Character &character, const kinema::transform::Transform &view,
                             float t, Quality quality, std::uint32_t i);

// Draws the trail of fighter i (its samples oldest first) with the accent at effect clock t; the batch
// is cleared and flushed once.
void draw(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, const kinema::transform::Transform &view,
          const character::Character &character, std::span<const track::Sample> samples, Color accent,
          float t, Quality quality, std::uint32_t i);

} // namespace zoomfray::fx::trail
