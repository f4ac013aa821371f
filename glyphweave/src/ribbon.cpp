/*
 * Makes outlines of ribbons from a centre line and half-widths, and of a bead that slides along
 * such a line. The bead is built by sampling a short stretch of the line with point_along and
 * passing the samples to ring. Results go into storage that the caller provides, with no
 * allocation.
 */
#include <glyphweave/ribbon.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glyphweave/constants.hpp>

#include <tallyn/saturate.hpp>

namespace glyphweave::ribbon {

namespace {
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

// Uses as many points as all three spans allow, and returns the number written. With fewer than
// two it returns 0 and leaves out untouched.
std::size_t ring(std::span<const Vector> centre, std::span<const float> half_widths, std::span<Vector> out) {
    const std::size_t n = std::min({centre.size(), half_widths.size(), out.size() / 2});
    if (n < 2) {
        return 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector d = centre[std::min(i + 1, n - 1)] - centre[i == 0 ? 0 : i - 1];
        const float length = std::hypot(d.x, d.y);
        const Vector normal = length > 0.0f ? Vector{-d.y, d.x} / length : Vector{};
        out[i] = centre[i] + normal * half_widths[i];
        // The second side is filled from the back so that the outline runs around without
        // crossing. For n = 2 the order is out[0], out[1], out[2], out[3] around the ribbon.
        out[2 * n - 1 - i] = centre[i] - normal * half_widths[i];
    }
    return 2 * n;
}

Vector point_along(std::span<const Vector> centre, float t) {
    const std::size_t m = centre.size();
    if (m == 0) {
        return {};
    }
    if (m == 1) {
        return centre[0];
    }
    const float x = clamp01(t) * static_cast<float>(m - 1);
    // The cap keeps i + 1 in range at t = 1: with 3 points x is 2, i is 1, and the full step from
    // there lands on the last point.
    const std::size_t i = std::min<std::size_t>(tallyn::saturating_cast<std::uint32_t>(std::floor(x)), m - 2);
    return centre[i] + (centre[i + 1] - centre[i]) * (x - static_cast<float>(i));
}

std::size_t pulse_ring(std::span<const Vector> centre, float phase, float width,
                       std::array<Vector, PULSE_POINTS> &out) {
    // A bell, zero at both ends of the bead.
    static constexpr float bell[9] = {0.0f,       0.3157967f, 0.6597539f, 0.9093654f, 1.0f,
                                      0.9093654f, 0.6597539f, 0.3157965f, 0.0f};
    const float amp = std::pow(std::fmax(std::sin(PI * phase), 0.0f), 1.5f) * (width * 1.2f);
    std::array<Vector, 9> samples;
    std::array<float, 9> halves;
    for (std::size_t k = 0; k < 9; ++k) {
        // Nine samples cover 0.09 on either side of phase, and those beyond an end pile up on it.
        samples[k] = point_along(centre, clamp01(phase - 0.09f + 0.0225f * static_cast<float>(k)));
        halves[k] = amp * bell[k];
    }
    // Nine samples need exactly 18 places, so PULSE_POINTS and the bell's size must change
    // together.
    ring(samples, halves, out);
    return PULSE_POINTS;
}

} // namespace glyphweave::ribbon
