/*
 * Samples dashed arcs into centre lines, widens those lines into closed outlines, and computes how
 * animated rings grow and fade. The outlines are built by receiving the centre lines one dash at a
 * time and stroking them with the taper as half-width profile. One list is reused for all dashes,
 * so a span handed to a callback holds just until that callback returns. Angles start straight up
 * and, with y down, grow clockwise.
 */
#include <glyphweave/arc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/shape.hpp>

#include <tallyn/saturate.hpp>

namespace glyphweave::arc {

namespace {
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

float factor(Taper taper, float t) {
    switch (taper) {
    case Taper::Flat:
        return 1.0f;
    case Taper::Ends:
        // At t = 1 the sine can round just below 0, and pow of a negative base with this exponent
        // is NaN, hence the floor at 0.
        return std::pow(std::fmax(std::sin(PI * t), 0.0f), 0.75f);
    case Taper::Tail:
        return std::sqrt(clamp01(1.0f - t));
    }
    return 1.0f;
}

DashSpans Arc::dash_spans() const {
    const std::uint32_t count = std::max(dashes, 1u);
    const float slot = sweep / static_cast<float>(count);
    return {count, slot, start, clamp01(fill) * slot};
}

bool Arc::closed() const {
    return dashes < 2 && taper == Taper::Flat && fill >= 1.0f && std::fabs(sweep) >= TAU;
}

void Arc::centre_lines(FnRef<void(std::span<const Vector>, bool)> receiver) const {
    if (width <= 0.0f || radius <= 0.0f || fill <= 0.0f || sweep == 0.0f) {
        return;
    }
    const std::uint32_t n = std::max(dashes, 1u);
    const float slot = sweep / static_cast<float>(n);
    const float drawn = std::min(fill, 1.0f) * slot;
    const bool is_closed = closed();
    std::vector<Vector> line;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float a = start + static_cast<float>(i) * slot;
        // The sweep that survives rounding at `a`; a dash too short to change `a` gives 0.
        const float s = (a + drawn) - a;
        // 72 segments a turn, so a quarter turn takes about 18; the saturating cast keeps a huge
        // sweep in range for the clamp.
        const std::uint32_t k = std::clamp(
            tallyn::saturating_cast<std::uint32_t>(std::ceil(std::fabs(s) / TAU * 72.0f)), 2u, MAX_SEGMENTS);
        // On one full closed turn the point at j = k would repeat the first.
        const std::uint32_t points = is_closed ? k : k + 1;
        line.clear();
        for (std::uint32_t j = 0; j < points; ++j) {
            const float theta = a + s * static_cast<float>(j) / static_cast<float>(k);
            line.push_back({radius * std::cos(theta - HALF_PI), radius * std::sin(theta - HALF_PI)});
        }
        receiver(line, is_closed);
    }
}

void Arc::outlines(FnRef<void(std::span<const Vector>)> sink) const {
    std::vector<Vector> outline;
    const float w = width;
    const Taper t = taper;
    centre_lines([&](std::span<const Vector> line, bool is_closed) {
        shape::stroke(
            line, is_closed, [w, t](float u) { return 0.5f * w * factor(t, u); }, outline);
        sink(outline);
    });
}

Ring ripple(std::uint32_t index, std::uint32_t count, float time, float period, bool inward) {
    const float x = static_cast<float>(index) / static_cast<float>(std::max(count, 1u)) + time / period;
    // fmod keeps the sign of x, so a negative time needs the step up into 0..1.
    float p = std::fmod(x, 1.0f);
    if (p < 0.0f) {
        p += 1.0f;
    }
    return {inward ? 1.0f - p : p, 1.0f, std::fmax(std::sin(PI * p), 0.0f)};
}

std::optional<Ring> shockwave(float age, float life) {
    const float a = age / life;
    // Written as a negated test so that a NaN, as from 0 / 0, also gives no ring.
    if (!(a >= 0.0f && a < 1.0f)) {
        return std::nullopt;
    }
    const float c = 1.0f - a;
    // The values are 1 - (1 - a)³, 1 - 0.7a and (1 - a)²; at half the life they are 0.875, 0.65
    // and 0.25.
    return Ring{std::fma(c, -(c * c), 1.0f), std::fma(a, -0.7f, 1.0f), c * c};
}

} // namespace glyphweave::arc
