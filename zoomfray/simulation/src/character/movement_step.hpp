#pragma once
// The pieces of one movement step and what they hand each other within the step.
#include <optional>
#include <zoomfray/character/character.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::character::movement {

using input::Action;

struct Step {
    const world::World &world;
    const input::Input &input;
    float dt = 0.0f;
    std::optional<terrain::Terrain> terrain{}; // none: the layer is not a layer of the world
    Vector g{};                              // the local gravity, unscaled
    Vector k{0.0f, -1.0f};                   // against gravity, unit
    bool touch = false;                      // the surface touch of the step start
    Vector touch_normal{};
    bool grounded_at_start = false;
    bool ground_jump = false;
    bool surface_jump = false;
    bool surface_flipped = false;
    std::optional<std::size_t> flipped_object{}; // the flip ground flipped in this step

    bool held(Action a) const { return input[a].held; }
    bool pressed(Action a) const { return input[a].pressed; }
    // Exactly one of Left and Right.
    bool one_side() const { return held(Action::Left) != held(Action::Right); }
    // (Right − Left, Down − Up) in the body frame.
    Vector held_direction() const;
};

constexpr float tiny = state::tiny;

float length(Vector v);
Vector unit_or(Vector v, Vector fallback);
const settings::Stance &stance_of(const Character &c);
bool point0_ground(const Character &c);
bool wave_gripping(const Character &c);
// The forward axis turned out of the body frame by the rotor.
Vector to_world(const Character &c, Vector body);

void step_start(Character &c, Step &step);
void ground_rules(Character &c, Step &step);
void air_rules(Character &c, Step &step);
void sub_steps(Character &c, Step &step);

} // namespace zoomfray::character::movement
