/*
 * Computes the gravity at a point from a base direction and a set of round sources, and stores
 * those sources. The pulls of the sources in range are added to the base. Where there is no base
 * gravity, a further pull leads bodies that have left every reach back to the nearest source.
 */
#include "records.hpp"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <zoomfray/world/gravity.hpp>

namespace zoomfray::world::gravity {

namespace {

using quadrel::vector::Vector;

// 2^-23: the smallest distance and the smallest width of the field.
constexpr float epsilon = 1.1920929e-7f;

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float clamp_unit(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// A signed integer whose order is the IEEE 754 total order of the float.
std::int32_t total_order_key(float value) {
    // For negative floats this flips every bit but the sign, since their raw bits order backwards:
    // -2 then sorts below -1. Positive values keep their bits.
    const auto bits = std::bit_cast<std::int32_t>(value);
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

// The pull of one source at p, or nothing.
std::optional<Vector> pull_of(const GravitySource &source, Vector p) {
    const Vector delta = source.position - p;
    const float d = length(delta);
    const float r = source.core;
    const float reach = source.reach;
    if (d >= reach || r <= 0.0f) {
        return std::nullopt;
    }
    float v = 0.0f;
    if (d < r) {
        // The pull rises evenly from zero at the centre to full strength at the core's edge, where
        // it meets the r / d falloff of the other branch.
        v = source.strength * d / r;
    } else {
        v = source.strength * r / d;
        // Fading starts midway between core and reach, so the pull ends smoothly at the reach.
        // With core 10 and reach 30 it starts at 20; at distance 25, t is 0.5 and the pull is 0.4
        // * 0.5 = 0.2 of the strength.
        const auto w = static_cast<float>((static_cast<double>(r) + static_cast<double>(reach)) / 2.0);
        if (d > w && reach - w > 0.0f) {
            const float t = clamp_unit((d - w) / (reach - w));
            v = v * (1.0f - smoothstep(t));
        }
    }
    if (d <= epsilon || v == 0.0f) {
        return std::nullopt;
    }
    // Dividing by d makes delta a unit vector, so the result has length v.
    return delta * (v / d);
}

float beyond(const GravitySource &source, Vector p) {
    return length(p - source.position) - source.reach;
}

// Draws a body outside every reach back toward the source whose reach lies nearest.
std::optional<Vector> return_pull(std::span<const GravitySource> sources, Vector p) {
    // Needs at least one source, which gravity_from checks first. On a tie the earlier source
    // wins.
    const GravitySource *nearest = &sources.front();
    std::int32_t nearest_key = total_order_key(beyond(*nearest, p));
    for (const GravitySource &source : sources.subspan(1)) {
        const std::int32_t key = total_order_key(beyond(source, p));
        if (key < nearest_key) {
            nearest = &source;
            nearest_key = key;
        }
    }
    const Vector delta = nearest->position - p;
    const float d = length(delta);
    if (d <= epsilon) {
        return std::nullopt;
    }
    // Zero at the reach, full one reach-minus-core further out. With core 10 and reach 30,
    // distance 40 gives t = 0.5 and a quarter of the strength; from 50 on it stays at half.
    const float t = clamp_unit((d - nearest->reach) / std::fmax(nearest->reach - nearest->core, epsilon));
    if (t <= 0.0f) {
        return std::nullopt;
    }
    return delta * (nearest->strength * 0.5f * smoothstep(t) / d);
}

} // namespace

Vector gravity_from(Vector base, std::span<const GravitySource> sources, Vector point) {
    Vector g = base;
    for (const GravitySource &source : sources) {
        if (const auto pull = pull_of(source, point)) {
            g.x += pull->x;
            g.y += pull->y;
        }
    }
    if (length(base) > 0.0f || sources.empty()) {
        return g;
    }
    if (const auto back = return_pull(sources, point)) {
        g.x += back->x;
        g.y += back->y;
    }
    return g;
}

std::optional<float> beyond_every_pull(std::span<const GravitySource> sources, Vector point) {
    if (sources.empty()) {
        return std::nullopt;
    }
    float smallest = beyond(sources.front(), point);
    for (const GravitySource &source : sources.subspan(1)) {
        // The result is negative when the point lies inside some reach; fmin passes over a NaN
        // distance if another is a number.
        smallest = std::fmin(smallest, beyond(source, point));
    }
    return smallest;
}

binpack::WriteResult GravitySource::to_stream(binpack::Sink &sink) const {
    using records::write;
    ZF_WRITE(write(position, sink));
    ZF_WRITE(write(core, sink));
    ZF_WRITE(write(strength, sink));
    return write(reach, sink);
}

binpack::ReadResult<GravitySource> GravitySource::from_stream(binpack::Source &source) {
    ZF_READ(position, Vector, source);
    ZF_READ(core, float, source);
    ZF_READ(strength, float, source);
    ZF_READ(reach, float, source);
    return GravitySource{position, core, strength, reach};
}

} // namespace zoomfray::world::gravity
