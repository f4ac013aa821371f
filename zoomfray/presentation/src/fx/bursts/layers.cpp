// Rings, dots, streaks and sparks of a burst: plain geometry appended to the group's paths.
#include <zoomfray/fx/bursts/recipe.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glyphweave/noise.hpp>
#include <glyphweave/particles.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::bursts::recipe {

namespace {

using glyphweave::noise::Stream;

// Separate salts give dots and streaks unrelated random streams even though both use the same
// burst seed and the same i.
constexpr std::uint32_t DOT_SALT = 0xFEAAF219u;
constexpr std::uint32_t STREAK_SALT = 0x2AB93403u;
constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// Per kind; 0 for none.
constexpr std::uint8_t RING_COUNTS[KIND_COUNT]{0, 1, 1, 0, 1, 2, 3, 1, 1, 0, 0,
                                               0, 0, 1, 3, 2, 0, 1, 2, 0, 2, 1};
// Indexed by burst kind, like the tables around it. A new kind needs an entry at the same position
// in each; a missing last entry compiles silently and counts as 0.
constexpr std::uint8_t DOT_COUNTS[KIND_COUNT]{14, 7, 0,  0,  7, 0, 0, 0, 0,  0, 0,
                                              0,  0, 14, 14, 0, 0, 0, 7, 14, 0, 0};
constexpr std::uint8_t STREAK_COUNTS[KIND_COUNT]{0, 0, 0, 12, 6, 0, 12, 0,  0, 0, 0,
                                                 0, 0, 0, 12, 0, 0, 12, 12, 0, 0, 6};
constexpr std::uint8_t SPARK_COUNTS[KIND_COUNT]{0,  0, 10, 14, 16, 20, 48, 18, 18, 10, 24,
                                                12, 8, 20, 48, 36, 16, 18, 32, 0,  8,  6};

bool is(const Frame &f, BurstKind kind) {
    return f.burst->kind == kind;
}

} // namespace

// Builds the circle from four cubic curves, one per quarter, as its own closed subpath, so many
// circles can share one path. A zero, negative or NaN radius adds nothing.
void append_circle(pictor::path::Path &path, Vector c, float r) {
    if (!(r > 0.0f)) {
        return;
    }
    const float k = shape::CIRCLE_K * r;
    path.move_to(Vector{c.x + r, c.y});
    path.bezier_to(Vector{c.x + r, c.y + k}, Vector{c.x + k, c.y + r}, Vector{c.x, c.y + r});
    path.bezier_to(Vector{c.x - k, c.y + r}, Vector{c.x - r, c.y + k}, Vector{c.x - r, c.y});
    path.bezier_to(Vector{c.x - r, c.y - k}, Vector{c.x - k, c.y - r}, Vector{c.x, c.y - r});
    path.bezier_to(Vector{c.x + k, c.y - r}, Vector{c.x + r, c.y - k}, Vector{c.x + r, c.y});
    path.close();
}

void rings(const Frame &f, Paths &paths) {
    const bool closing = is(f, BurstKind::Arrival) || is(f, BurstKind::Respawn);
    const bool flat = is(f, BurstKind::Takeoff) || is(f, BurstKind::Salto);
    const std::uint32_t count = RING_COUNTS[index(f.burst->kind)];
    for (std::uint32_t j = 0; j < count; ++j) {
        // Each further ring starts 0.18 later, and the local progress l is stretched so that all
        // end at t = 1. For j = 1 and t = 0.59, l is 0.41 / 0.82 = 0.5. With at most three rings,
        // 1 - s stays well above zero.
        const float s = 0.18f * static_cast<float>(j);
        if (f.t < s) {
            continue;
        }
        const float l = std::clamp((f.t - s) / (1.0f - s), 0.0f, 1.0f);
        const float e = 1.0f - l;
        // This only decides whether the ring appears; it is not an opacity, because the whole
        // group is stroked with one paint. Closing rings are hidden at both ends of their
        // progress, the others only near the end.
        const float fade = closing ? 2.0f * std::min(l, e) : e;
        if (!(fade > 0.05f)) {
            continue;
        }
        const float e3 = e * e * e;
        // Closing rings shrink from 61.6 h to 5.6 h. The others grow quickly and then settle: at e
        // = 0.5 they have 0.875 of their full size.
        const float r = closing ? 56.0f * f.h * (e3 + 0.1f) : (1.0f - e3) * f.base * f.h;
        if (!(r > 0.0f)) {
            continue;
        }
        if (flat) {
            shape::append_ellipse(paths.rings, f.P, f.D, 1.4f * r, 0.35f * r);
        } else {
            append_circle(paths.rings, f.P, r);
        }
    }
}

void dots(const Frame &f, Paths &paths) {
    const std::uint32_t n = count(f.quality, DOT_COUNTS[index(f.burst->kind)]);
    const Vector F = is(f, BurstKind::Slam) ? -f.D : f.D;
    for (std::uint32_t i = 0; i < n; ++i) {
        Stream stream = Stream::element(f.burst->seed, i, DOT_SALT);
        float a = stream.range(0.35f, 1.0f);
        // Odd dots go to the other side, which balances the cloud about the direction.
        if (i % 2 == 1) {
            a = -a;
        }
        const float b = stream.range(0.05f, 0.35f);
        // Dots swell with E but vanish as t reaches 1. With a draw of 0.2, i = 0, E = 0.5 and t =
        // 0.25, k is 0.2 * 0.9 * 0.75 = 0.135. A count of 0 never gets to the division by n.
        const float k = stream.range(0.18f, 0.32f) *
                        (1.0f + 0.3f * static_cast<float>(i) / static_cast<float>(n)) * (0.6f + 0.6f * f.E) *
                        (1.0f - f.t);
        if (!(k > 0.0f)) {
            continue;
        }
        append_circle(paths.dots, f.P + (F * b + f.N * a) * (f.R * f.E), 0.5f * f.R * k);
    }
}

void streaks(const Frame &f, Paths &paths) {
    const std::uint32_t n = count(f.quality, STREAK_COUNTS[index(f.burst->kind)]);
    const bool around = is(f, BurstKind::Finish) || is(f, BurstKind::FinalDefeat);
    const float w = std::max(2.5f * f.h, 1.0f) * (1.0f - f.t);
    for (std::uint32_t i = 0; i < n; ++i) {
        Stream stream = Stream::element(f.burst->seed, i, STREAK_SALT);
        // All three values are drawn before the branch, so u2 and u3 mean the same for both
        // layouts.
        const float u1 = stream.next();
        const float u2 = stream.next();
        const float u3 = stream.next();
        // By default streaks trail against the burst direction, spread sideways by up to 0.3 R.
        // Finish and FinalDefeat replace this with evenly spaced rays whose jitter stays within
        // half a slot.
        Vector direction = -f.D;
        Vector offset = f.N * ((u1 - 0.5f) * 0.6f);
        if (around) {
            const float angle = (static_cast<float>(i) + 0.5f * u1) * TAU / static_cast<float>(n);
            direction = {std::cos(angle), std::sin(angle)};
            offset = {};
        }
        const float d = (0.6f + 0.6f * u2) * f.E * 0.4f;
        const float m = (0.5f + 0.6f * u3) * (1.0f - f.t);
        if (!(m > 0.02f)) {
            continue;
        }
        const Vector from = f.P + (offset + direction * d) * f.R;
        shape::append_streak(paths.streaks, from, from + direction * (f.R * m), w);
    }
}

void sparks(const Frame &f, Paths &paths) {
    const std::uint32_t n = count(f.quality, SPARK_COUNTS[index(f.burst->kind)]);
    // Maps the life of any burst kind onto the particle clock and stops at 98% of it, just short
    // of the particles' own end.
    const float T = f.t * glyphweave::particles::BURST_LIFE * 0.98f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto spark = glyphweave::particles::burst_spark(f.burst->seed, i, T);
        const float r = 1.6f * f.h * glyphweave::draw::spark_envelope(spark.progress);
        if (!(r > 0.0f)) {
            continue;
        }
        // Sorted by age into two paths because paint_group gives young and old sparks different
        // tints.
        append_circle(spark.progress < 0.45f ? paths.young_sparks : paths.old_sparks,
                      f.P + spark.offset * (0.8f * f.R), r);
    }
}

} // namespace zoomfray::fx::bursts::recipe
