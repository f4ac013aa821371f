#pragma once
// The route of a level through its world: start, goal, checkpoints, medal times and the fall limit.
// Derived once from a world when a run starts; a plain value, cheap to copy.
#include <cstddef>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/course/medal.hpp>
#include <zoomfray/world/markers.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::course {

using quadrel::vector::Vector;
using world::markers::Marker;

// How close, in pixels, a body must come to the goal or a checkpoint to take it.
inline constexpr float reach = 24.0f;

struct Course {
    std::vector<Marker> checkpoints; // the world's, in the world's order
    Vector down{0.0f, 1.0f};         // the world's gravity direction, as stored
    Marker spawn;                    // the world's spawn, or (0, 0) on layer 0
    Marker goal;                     // the world's goal, or the fallback goal on the spawn's layer
    float gold = 0.0f;               // seconds: a timer at most this earns the medal
    float silver = 0.0f;
    float bronze = 0.0f;
    float fall_limit = 0.0f; // a position p has fallen out when p · down exceeds it

    static Course of(const world::World &world);

    // On the goal's layer and at most 24 pixels from it.
    bool reaches_goal(Vector position, std::size_t layer) const;
    // The first checkpoint in list order on the layer and at most 24 pixels away.
    std::optional<std::size_t> checkpoint_at(Vector position, std::size_t layer) const;
    // Beyond the fall limit along the gravity direction.
    bool fell(Vector position) const;
    // Gold, silver or bronze for the first of the times the timer is within, in that order; none
    // when slower than all three (or when the timer is not a number).
    std::optional<shell::Medal> medal_for(float timer) const;
};

// Every point of every ground object of the layer, object by object in stored order; none for a
// layer index the world does not have.
std::vector<Vector> points(const world::World &world, std::size_t layer);

// The ground point of the spawn's layer farthest from the spawn (the earlier one on a tie, the spawn
// itself when none is farther), lifted 24 pixels against `down`, on the spawn's layer.
Marker fallback_goal(const world::World &world, const Marker &spawn, Vector down);

} // namespace zoomfray::course
