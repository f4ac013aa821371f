#pragma once
// Paths of marks and lines over time: orbits, spirals, scattered twinkles, swirl arms and wind.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>

namespace glyphweave::motion {

using quadrel::vector::Vector;

struct Placement {
    Vector position;    // unit space
    float size = 0.0f;  // unit space
    float angle = 0.0f; // radians, the rotation of a mark
    float level = 0.0f; // intensity 0..1
};

// Marks evenly spaced on the unit circle, turning at `speed` turns per second; angle 0 straight up.
Placement orbit(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float time, float speed);
// Marks running from the centre to radius 1 (inward: back) once per period, `turns` times around.
Placement spiral(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float time, float period,
                 float turns, bool inward);
// Marks spread over the unit disc that drift, spin and twinkle.
Placement scatter(std::uint32_t seed, std::uint32_t index, float time);

inline constexpr std::size_t SWIRL_POINTS = 24;
// One arm from radius `inner` out to 1 after `twist` extra turns.
std::array<Vector, SWIRL_POINTS> swirl(std::uint32_t index, std::uint32_t count, float time, float inner,
                                       float twist, float speed);

// At most this many points are displaced; longer lines are resampled to it.
inline constexpr std::size_t WIND_POINTS = 64;
// Writes into `out` (cleared first) the polyline displaced along its normals by a travelling sine
// whose envelope keeps both ends in place.
void wind(std::span<const Vector> points, float amplitude, float waves, float phase,
          std::vector<Vector> &out);

// The half-width of a trail at t (0 at its start, widening toward its head).
float trail_half(float t, float width);

} // namespace glyphweave::motion
