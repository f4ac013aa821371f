#pragma once
// The course portal: a column of light rising from the goal and a swirl of strands turning around it.
#include <cstdint>

#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>

namespace zoomfray::fx::portal {

using pictor::color::Color;
using quadrel::vector::Vector;

// The beam's layers, widest first: width factor, alpha factor, noise seed.
struct BeamLayer {
    float width;
    float alpha;
    std::uint32_t seed;
};
inline constexpr BeamLayer BEAM_LAYERS[3] = {
    {1.0f, 0.07f, 24741}, {0.62f, 0.11f, 24742}, {0.3f, 0.16f, 24743}};

inline constexpr std::size_t STRAND_POINTS = 64;

// Rises ease_out(strength) × 4 × width above `base` (and 0.3 × width below); nothing when that is 1 px or
// less.
void draw_beam(pictor::Canvas &canvas, Vector base, float width, float time, float strength, Color colour);
// Offset of strand `index` of `count` at `position` (0 centre end, 1 outer end), in swirl radii; angle 0 up.
Vector strand_point(std::uint32_t index, std::uint32_t count, float time, float position);
// All strands in one additive fill.
void draw_strands(pictor::Canvas &canvas, Vector centre, float radius, float width, float time,
                  std::uint32_t count, Color colour);

} // namespace zoomfray::fx::portal
