/*
 * Derives the data of a course from a world and answers the questions asked of it during a run.
 * Course::of fills in spawn, down direction, goal, checkpoints, medal times and fall limit,
 * computing a goal or times when the world has no markers for them. The queries then compare a
 * position or a timer with those stored values and change nothing.
 */
#include <cmath>
#include <limits>
#include <normwise/normwise.hpp>
#include <zoomfray/course/course.hpp>

namespace zoomfray::course {

namespace {

// How far below the lowest thing in the world a body may drop before it counts as fallen.
constexpr float fall_margin = 512.0f;

// The largest p · down over the ground of every layer, the spawn and the goal; NaN values never win.
float lowest_depth(const world::World &world, Vector down, const Marker &spawn, const Marker &goal) {
    // Starting at minus infinity lets the first depth that is a number win, even a negative one.
    float lowest = -std::numeric_limits<float>::infinity();
    const auto note = [&](Vector p) {
        const float depth = normwise::dot(p, down);
        if (depth > lowest) {
            lowest = depth;
        }
    };
    for (const auto &layer : world.layers) {
        for (const auto &object : layer.objects) {
            for (const Vector p : object.points) {
                note(p);
            }
        }
    }
    note(spawn.position);
    note(goal.position);
    return lowest;
}

} // namespace

std::vector<Vector> points(const world::World &world, std::size_t layer) {
    std::vector<Vector> found;
    if (const auto *ground = world.layer_at(layer)) {
        for (const auto &object : ground->objects) {
            found.insert(found.end(), object.points.begin(), object.points.end());
        }
    }
    return found;
}

// Picks the ground point of the spawn's layer farthest from the spawn, the first one on a tie, and
// moves it by reach against down. With no such point, the spawn itself is moved instead.
Marker fallback_goal(const world::World &world, const Marker &spawn, Vector down) {
    Vector best = spawn.position;
    float best_distance = 0.0f;
    for (const Vector p : points(world, spawn.layer)) {
        const float d = normwise::distance(spawn.position, p);
        if (d > best_distance) {
            best = p;
            best_distance = d;
        }
    }
    return {best - down * reach, spawn.layer};
}

// The order matters: the fallback goal needs spawn and down, while the default times and the fall
// limit need the goal.
Course Course::of(const world::World &world) {
    Course course;
    course.spawn = world.markers.spawn.value_or(Marker{{0.0f, 0.0f}, 0});
    course.down = world.gravity_direction;
    course.goal = world.markers.goal ? *world.markers.goal : fallback_goal(world, course.spawn, course.down);
    course.checkpoints = world.markers.checkpoints;
    if (const auto &par = world.markers.par_times) {
        course.gold = (*par)[0];
        course.silver = (*par)[1];
        course.bronze = (*par)[2];
    } else {
        // Default times grow with the straight distance from spawn to goal. A distance of 384
        // gives 3 for gold, 5 for silver and 10 for bronze.
        const float d = normwise::distance(course.goal.position, course.spawn.position);
        course.gold = d / 192.0f + 1.0f;
        course.silver = d / 128.0f + 2.0f;
        course.bronze = d / 64.0f + 4.0f;
    }
    // A lowest depth of 300 puts the limit at 812.
    course.fall_limit = fall_margin + lowest_depth(world, course.down, course.spawn, course.goal);
    return course;
}

bool Course::reaches_goal(Vector position, std::size_t layer) const {
    return layer == goal.layer && normwise::distance(position, goal.position) <= reach;
}

// Where checkpoints overlap, the lowest index wins.
std::optional<std::size_t> Course::checkpoint_at(Vector position, std::size_t layer) const {
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const Marker &checkpoint = checkpoints[i];
        if (checkpoint.layer == layer && normwise::distance(position, checkpoint.position) <= reach) {
            return i;
        }
    }
    return std::nullopt;
}

// Depth is measured along down, the same way as the limit, so this works for any gravity
// direction.
bool Course::fell(Vector position) const {
    return normwise::dot(position, down) > fall_limit;
}

// Tested from gold to bronze with inclusive limits, so the times are expected in rising order. A
// timer past bronze earns no medal.
std::optional<shell::Medal> Course::medal_for(float timer) const {
    if (timer <= gold) {
        return shell::Medal::Gold;
    }
    if (timer <= silver) {
        return shell::Medal::Silver;
    }
    if (timer <= bronze) {
        return shell::Medal::Bronze;
    }
    return std::nullopt;
}

} // namespace zoomfray::course
