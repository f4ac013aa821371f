/*
 * Computes where animated elements stand at a given time, and shapes two kinds of curve. Positions
 * are worked out afresh from seed, index and time, with no state between calls, so frames can be
 * asked for in any order. The placement functions draw their jitter from streams keyed by seed,
 * index and a constant per effect, while swirl and wind use no random draws and bend lines by
 * formula.
 */
#include <glyphweave/motion.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/noise.hpp>

namespace glyphweave::motion {

namespace {

// Distinct constants keep the draws of one effect unrelated to those of another for the same seed
// and index. Changing one rearranges that effect.
constexpr std::uint32_t ORBIT_PHASE = 0x5DAD7C47u;
constexpr std::uint32_t SPIRAL_PATH = 0xBAE94941u;
constexpr std::uint32_t SCATTER_LOOK = 0xD64C7433u;

// A count of 0 is taken as 1, which avoids dividing by zero.
float share(std::uint32_t index, std::uint32_t count) {
    return static_cast<float>(index) / static_cast<float>(std::max(count, 1u));
}

// fmod into 0..1, NaN stays NaN.
float frac(float x) {
    // A negative remainder is lifted by one, so -0.25 becomes 0.75 and the motion runs on smoothly
    // through time 0.
    const float f = std::fmod(x, 1.0f);
    return f < 0.0f ? f + 1.0f : f;
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

// Angle 0 is at (0, -1), and index 1 of 4 starts a quarter turn on, at (1, 0). The radius wavers
// by up to 0.06 around 1 and the size swings between 0.024 and 0.04.
Placement orbit(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float time, float speed) {
    const float a = std::fma(speed, time, share(index, count)) * TAU;
    const float breath = noise::noise1(static_cast<std::uint64_t>(seed ^ index), 0.7f * time);
    const float radius = breath * 0.06f + 1.0f;
    auto stream = noise::Stream::element(seed, index, ORBIT_PHASE);
    const float phase = stream.next() * TAU;
    const float size = std::fma(std::sin(std::fma(time, 3.0f, phase)), 0.2f, 0.8f) * 0.04f;
    return {{std::sin(a) * radius, -std::cos(a) * radius}, size, a, 1.0f};
}

Placement spiral(std::uint32_t seed, std::uint32_t index, std::uint32_t count, float time, float period,
                 float turns, bool inward) {
    auto stream = noise::Stream::element(seed, index, SPIRAL_PATH);
    const float u1 = stream.next();
    const float u2 = stream.next();
    // Progress along the path, from 0 to 1 and then around again. Elements are spread by their
    // share of the count, and the jitter of up to 0.3 breaks up the even spacing.
    const float r = frac(std::fma(u1, 0.3f, share(index, count) + time / period));
    // Only the distance from the middle is mirrored. The angle and the last returned value keep
    // using r, so the fade at both ends works in either direction.
    const float t = inward ? 1.0f - r : r;
    const float theta = std::fma(TAU * turns, r, u2 * TAU);
    // For period 0 the progress is NaN, and fmax then turns the last value into 0.
    return {{std::sin(theta) * t, -std::cos(theta) * t},
            (t * 0.5f + 0.5f) * 0.045f,
            theta,
            std::fmax(std::sin(PI * r), 0.0f)};
}

Placement scatter(std::uint32_t seed, std::uint32_t index, float time) {
    auto stream = noise::Stream::element(seed, index, SCATTER_LOOK);
    // The square root spreads points evenly over the disc's area: a draw of 0.25 gives radius 0.5,
    // and that inner circle holds a quarter of the area.
    const float r = std::sqrt(stream.next());
    const float alpha = stream.next() * TAU;
    const float size = stream.next() * 0.025f + 0.025f;
    const float spin = stream.next() * 3.0f - 1.5f;
    const float phase = stream.next() * TAU;
    const float twinkle = stream.next() * 2.5f + 1.5f;
    const auto drift_seed = static_cast<std::uint64_t>(seed ^ (index * 0x9E3779B9u));
    const float dx = noise::noise1(drift_seed, 0.4f * time);
    // A second seed makes the y drift independent of x. With the same seed both would be equal and
    // the element would slide along a diagonal.
    const float dy = noise::noise1(drift_seed ^ 0xD1u, 0.4f * time);
    return {{std::cos(alpha) * r + 0.03f * dx, std::sin(alpha) * r + 0.03f * dy},
            size,
            std::fma(spin, time, phase),
            std::sin(time * twinkle + phase) * 0.45f + 0.55f};
}

// The arm starts at radius inner and ends at radius 1, having turned by twist whole turns on the
// way. For inner 0.2 its middle lies at radius 0.6.
std::array<Vector, SWIRL_POINTS> swirl(std::uint32_t index, std::uint32_t count, float time, float inner,
                                       float twist, float speed) {
    const float beta = std::fma(speed, time, share(index, count)) * TAU;
    std::array<Vector, SWIRL_POINTS> arm;
    for (std::size_t k = 0; k < SWIRL_POINTS; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(SWIRL_POINTS - 1);
        const float rho = std::fma(1.0f - inner, f, inner);
        const float theta = std::fma(TAU * twist, f, beta);
        arm[k] = {rho * std::sin(theta), -rho * std::cos(theta)};
    }
    return arm;
}

// Pushes points sideways along their normals by a sine wave that fades out at both ends, so the
// ends stay in place. The input must not view out, which is cleared before the points are read.
void wind(std::span<const Vector> points, float amplitude, float waves, float phase,
          std::vector<Vector> &out) {
    out.clear();
    std::array<Vector, WIND_POINTS> resampled;
    std::span<const Vector> line = points;
    if (points.size() > WIND_POINTS) {
        const std::size_t n = points.size();
        constexpr std::size_t last = WIND_POINTS - 1;
        for (std::size_t k = 0; k < WIND_POINTS; ++k) {
            // Picks the nearest source point, as adding last / 2 rounds the integer division. If
            // last were 10 and n 26, k = 3 would give (5 + 75) / 10 = 8. The first and last points
            // are kept.
            resampled[k] = points[(last / 2 + k * (n - 1)) / last];
        }
        line = resampled;
    }
    const std::size_t m = line.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Vector d = line[std::min(i + 1, m - 1)] - line[i == 0 ? 0 : i - 1];
        const float length = std::hypot(d.x, d.y);
        // When the neighbours coincide there is no direction, and a zero normal leaves the point
        // where it is.
        const Vector normal = length == 0.0f ? Vector{} : Vector{-d.y / length, d.x / length};
        // A single point would otherwise divide zero by zero.
        const float s = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(m - 1, 1));
        const float envelope = std::pow(std::fmax(std::sin(PI * s), 0.0f), 0.75f);
        const float w = std::sin(std::fma(waves * TAU, s, phase)) * envelope * amplitude;
        out.push_back(line[i] + normal * w);
    }
}

float trail_half(float t, float width) {
    return width * 0.5f * std::pow(clamp01(t), 0.6f);
}

} // namespace glyphweave::motion
