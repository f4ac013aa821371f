#pragma once
// Straight light: rays shooting out of a centre, a tapered rippling beam, its flicker, and a jagged
// bolt that re-forms at a fixed rate.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <quadrel/vector.hpp>

namespace glyphweave::rays {

using quadrel::vector::Vector;

// One ray at one moment, in units of the place's size around its centre.
struct Ray {
    Vector start;       // inner end
    Vector end;         // outer end
    float width = 0.0f; // at the widest point
    float level = 0.0f; // brightness 0..1

    // The ray as a kite: start, widest left, end, widest right.
    std::array<Vector, 4> outline() const;
};

// Ray `index` of a fan of `count` at `age` of `life` seconds; none before its start or from its end.
std::optional<Ray> ray(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float age, float life);

inline constexpr std::size_t BEAM_SAMPLES = 12;
// Replaces `out` with the outline of a beam from `from` (full width) to `to` (a point).
void beam(Vector from, Vector to, float width, std::uint32_t seed, float time, std::vector<Vector> &out);
// The beam's half-width at t (0 at `from`, 1 at `to`).
float beam_half(float t, float width, std::uint32_t seed, float time);
// A brightness factor in 0.75..1 that changes about nine times a second.
float beam_flicker(std::uint32_t seed, float time);

inline constexpr std::size_t BOLT_POINTS = 33;
// Replaces `out` with the centre line of a bolt; its shape holds for 1 / rate seconds.
void bolt(std::uint32_t seed, float time, float rate, Vector from, Vector to, float jitter,
          std::vector<Vector> &out);

} // namespace glyphweave::rays
