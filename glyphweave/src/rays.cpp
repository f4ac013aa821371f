/*
 * Builds three kinds of light shape: rays that shoot out from the origin, a beam that tapers along
 * a straight line, and a jagged bolt between two points. A ray is returned as a line with width,
 * which outline turns into a four-cornered polygon. A beam is sampled and handed to shape::stroke
 * with beam_half as its width, and a bolt is given as a bare centre line.
 */
#include <glyphweave/rays.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/noise.hpp>
#include <glyphweave/shape.hpp>

#include <tallyn/saturate.hpp>

namespace glyphweave::rays {

namespace {
constexpr std::uint32_t RAY_SALT = 0xC9270542u;
constexpr std::uint32_t BOLT_SALT = 0xDAD7C470u;
} // namespace

// A kite, widest at three quarters of the way. When start and end coincide, the four corners fall
// on one point.
std::array<Vector, 4> Ray::outline() const {
    const Vector d = end - start;
    const float length = std::hypot(d.x, d.y);
    const Vector side = length > 0.0f ? Vector{-d.y, d.x} * (width * 0.5f / length) : Vector{};
    const Vector widest = start + d * 0.75f;
    return {start, widest + side, end, widest - side};
}

std::optional<Ray> ray(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float age, float life) {
    const float g = age / life;
    // Written with a negation so that NaN, as from age 0 over life 0, is rejected too.
    if (!(g >= 0.0f) || g >= 1.0f) {
        return std::nullopt;
    }
    auto stream = noise::Stream::element(seed, index, RAY_SALT);
    const float u1 = stream.next();
    const float u2 = stream.next();
    const float u3 = stream.next();
    // The jitter moves a ray by at most 0.35 of its slot, so neighbours cannot swap or touch
    // angles. With 10 rays a slot is 36 degrees and the shift at most 12.6.
    const float theta =
        (static_cast<float>(index) + 0.7f * u1 - 0.35f) * TAU / static_cast<float>(std::max(count, 1u));
    const float reach = 0.6f + 0.39999998f * u2;
    const float base_width = 0.03f + 0.03f * u3;
    const Vector d{std::sin(theta), -std::cos(theta)};
    const float rest = 1.0f - g;
    // The tip rushes ahead and the tail catches up. At g = 0.5 the tail is at 0.25 of reach and
    // the tip at 0.875, and both would meet at reach when g gets to 1.
    return Ray{d * reach * (g * g), d * reach * (1.0f - rest * rest * rest), base_width * rest, rest};
}

float beam_half(float t, float width, std::uint32_t seed, float time) {
    // Subtracting time makes the bulges travel from the start toward the tip.
    const float n = noise::noise1(seed, 3.0f * t - 2.0f * time);
    return (width * 0.5f) * std::pow(std::fmax(1.0f - t, 0.0f), 0.35f) * (1.0f + 0.15f * n);
}

void beam(Vector from, Vector to, float width, std::uint32_t seed, float time, std::vector<Vector> &out) {
    std::array<Vector, BEAM_SAMPLES> line;
    const Vector span = to - from;
    for (std::size_t k = 0; k < BEAM_SAMPLES; ++k) {
        line[k] = from + span * static_cast<float>(k) / static_cast<float>(BEAM_SAMPLES - 1);
    }
    shape::stroke(
        line, false, [&](float t) { return beam_half(t, width, seed, time); }, out);
}

// Stays between 0.75 and 1, since noise1 lies in -1..1.
float beam_flicker(std::uint32_t seed, float time) {
    return 0.875f + 0.125f * noise::noise1(seed ^ 0xB1u, 9.0f * time);
}

void bolt(std::uint32_t seed, float time, float rate, Vector from, Vector to, float jitter,
          std::vector<Vector> &out) {
    out.clear();
    // The shape holds for 1 / rate and then jumps to a new one. With rate 12, time 0.5 falls in
    // step 6.
    const auto step =
        static_cast<std::uint32_t>(tallyn::saturating_cast<std::int64_t>(std::floor(time * rate)));
    auto stream = noise::Stream::element(seed, step, BOLT_SALT);
    std::array<Vector, BOLT_POINTS> a{from, to};
    std::array<Vector, BOLT_POINTS> b;
    std::size_t count = 2;
    // Each pass splits every segment, so the count goes 2, 3, 5, 9, 17, 33. BOLT_POINTS must be at
    // least 33.
    for (int pass = 0; pass < 5; ++pass) {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const Vector p = a[i];
            const Vector q = a[i + 1];
            const float v = (2.0f * stream.next() - 1.0f) * jitter;
            b[n++] = p;
            // The sideways shift scales with the segment's length, so later passes add ever finer
            // detail.
            b[n++] = (p + q) / 2.0f + Vector{-(q.y - p.y), q.x - p.x} * v;
        }
        // The loop copies just the start of each segment, so the final end point is added here.
        b[n++] = a[count - 1];
        count = n;
        a = b;
    }
    out.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace glyphweave::rays
