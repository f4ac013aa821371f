#pragma once
// Small worlds and scripted steps for the movement tests.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/world/world.hpp>

namespace movement_fixture {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::input::Action;
using zoomfray::input::Input;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;

constexpr float dt = 1.0f / 60.0f;

inline GroundObject block(float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {GroundKind::Solid}};
}

// A wide solid slab whose top edge rises to the right at the given angle from the horizontal and has
// `through` on it.
inline GroundObject slope(float degrees, Vector through) {
    const float a = degrees * 3.14159265f / 180.0f;
    const Vector t{std::cos(a), -std::sin(a)}; // along the top edge, uphill
    const Vector n{t.y, -t.x};                 // out of the slab
    const auto at = [&](float along, float depth) {
        return Vector{through.x + t.x * along - n.x * depth, through.y + t.y * along - n.y * depth};
    };
    return GroundObject{{at(-2000, 0), at(2000, 0), at(2000, 1000), at(-2000, 1000)}, {GroundKind::Solid}};
}

// A world of the given ground objects on layer 0 with the default gravity.
inline World world_of(std::vector<GroundObject> objects) {
    World world;
    world.layers.assign(1, {});
    world.layers[0].objects = std::move(objects);
    return world;
}

// A wide flat floor whose top is y = 0.
inline World flat_world() {
    return world_of({block(-4000, 0, 4000, 200)});
}

inline zoomfray::input::script::HeldMask mask(std::initializer_list<Action> actions) {
    zoomfray::input::script::HeldMask m = 0;
    for (const Action a : actions) {
        m = static_cast<zoomfray::input::script::HeldMask>(m | (1u << static_cast<unsigned>(a)));
    }
    return m;
}

// Steps a character, keeping the held mask of the step before to tell presses.
struct Driver {
    Character &c;
    const World &world;
    float step_length = dt;
    zoomfray::input::script::HeldMask before = 0;

    void step(zoomfray::input::script::HeldMask held) {
        c.update(world, zoomfray::input::script::input_of(held, before), step_length);
        before = held;
    }
    void hold(zoomfray::input::script::HeldMask held, int steps) {
        for (int i = 0; i < steps; ++i) {
            step(held);
        }
    }
    void physics(zoomfray::input::script::HeldMask held) {
        c.step_physics(world, zoomfray::input::script::input_of(held, before), step_length);
        before = held;
    }
};

// A character standing on the flat floor after settling for a second.
inline Character settled(const World &world, Vector at = {0, 0}) {
    Character c(at, vellum::Shapes{});
    Driver d{c, world};
    d.hold(0, 60);
    return c;
}

} // namespace movement_fixture
