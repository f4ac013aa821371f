/*
 * Works out the velocity a character gets when it pushes off a surface, and supplies helpers that
 * cap a velocity change and estimate the speed needed to leave a gravity source. Both kick
 * functions go through the same private helper and differ only in how much sideways motion they
 * keep. Nothing here holds state, and the kick formulas rely on n and k being unit vectors.
 */
#include <zoomfray/character/wall_kick.hpp>

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>

namespace zoomfray::character::wall_kick {

namespace {

using normwise::dot;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

Vector kick_with(Vector v, Vector n, Vector k, const Kick &kick, float along) {
    // o tells how far the surface leans towards k. At o = 0.6, share is 0.8, so a push of 100
    // becomes 80 unless kick.peak is larger.
    const float o = dot(n, k);
    const float share = o > 0.0f ? std::sqrt(std::max(1.0f - o * o, 0.0f)) : 1.0f;
    const float push = std::max(share * kick.push, kick.peak);
    const Vector vt = v - n * dot(v, n);
    if (dot(v, k) < 0.0f && kick.floor_touched) {
        return vt + n * push;
    }
    float rise = std::max(kick.rise, dot(v, k));
    // With o = -0.25 the rise shrinks to three quarters, and straight overhead at o = -1 nothing
    // is left.
    if (o < 0.0f) {
        rise *= o + 1.0f; // an overhang
    }
    return (vt - k * dot(vt, k)) * along + k * rise + n * push;
}

float pull_at(const world::gravity::GravitySource &source, Vector point) {
    const world::gravity::GravitySource one[] = {source};
    return length(world::gravity::gravity_from({0.0f, 0.0f}, one, point));
}

} // namespace

Vector wall_kick_velocity(Vector v, Vector n, Vector k, const Kick &kick) {
    return kick_with(v, n, k, kick, 1.0f);
}

Vector surface_kick(Vector v, Vector n, Vector k, const Kick &kick, float along) {
    return kick_with(v, n, k, kick, along);
}

Vector limit_along(Vector from, Vector to, float limit) {
    if (length(to) <= limit) {
        return to;
    }
    // Solves |from + d * t| = limit for the larger root. From (0, 0) to (10, 0) with limit 5, t is
    // 0.5 and the result is (5, 0).
    const Vector d = to - from;
    const float a = dot(d, d);
    if (a <= 1.1920929e-7f) {
        return to;
    }
    const float b = 2.0f * dot(from, d);
    const float c = dot(from, from) - limit * limit;
    const float root = std::sqrt(std::max(b * b - 4.0f * a * c, 0.0f));
    const float t = std::clamp((-b + root) / (2.0f * a), 0.0f, 1.0f);
    return from + d * t;
}

float escape_speed(std::span<const world::gravity::GravitySource> sources, Vector position) {
    const world::gravity::GravitySource *strongest = nullptr;
    float strongest_pull = 0.0f;
    for (const auto &source : sources) {
        const float pull = pull_at(source, position);
        if (strongest == nullptr || pull > strongest_pull) {
            strongest = &source;
            strongest_pull = pull;
        }
    }
    if (strongest == nullptr) {
        return 0.0f;
    }
    const Vector out = position - strongest->position;
    const float distance = length(out);
    if (distance >= strongest->reach) {
        return 0.0f;
    }
    const Vector dir = distance > 1.1920929e-7f ? out / distance : Vector{1.0f, 0.0f};
    // Sums the strongest source's pull at the midpoints of 64 equal steps out to its reach, then
    // turns that energy into speed.
    const float step = (strongest->reach - distance) / 64.0f;
    float energy = 0.0f;
    for (int i = 0; i < 64; ++i) {
        const float at = distance + (static_cast<float>(i) + 0.5f) * step;
        energy += pull_at(*strongest, strongest->position + dir * at) * step;
    }
    return std::sqrt(2.0f * energy);
}

} // namespace zoomfray::character::wall_kick
