#pragma once
// The velocity of a jump off a surface, and the escape limit of a jump near gravity sources.
#include <quadrel/vector.hpp>
#include <span>
#include <zoomfray/world/gravity.hpp>

namespace zoomfray::character::wall_kick {

using quadrel::vector::Vector;

// What decides a kick off the surface of unit normal n, with k the unit direction against gravity.
struct Kick {
    float push = 0.0f; // the setting: speed out of a vertical surface
    float rise = 0.0f; // the setting: the least speed against gravity
    float peak = 0.0f; // the recent inward wall speed, or 0
    bool floor_touched = false;
};

// The velocity after a kick: kept along the surface, pushed out of it and risen against gravity.
Vector wall_kick_velocity(Vector v, Vector n, Vector k, const Kick &kick);
// As `wall_kick_velocity`, with the part along the surface across gravity scaled by `along`.
Vector surface_kick(Vector v, Vector n, Vector k, const Kick &kick, float along);

// The point of the segment from → to whose length is `limit` (the larger root, clamped to the
// segment); `to` itself when it is no longer than the limit.
Vector limit_along(Vector from, Vector to, float limit);

// The speed that escapes the strongest pull at the position (the earlier source on equal pulls):
// sqrt(2E) with E the pull summed over 64 equal steps out to that source's reach. 0 without sources.
float escape_speed(std::span<const world::gravity::GravitySource> sources, Vector position);

} // namespace zoomfray::character::wall_kick
