// Building and resetting a character.
#include <algorithm>
#include <cmath>
#include <limits>
#include <normwise/normwise.hpp>
#include <zoomfray/character/chain.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/tuning.hpp>

namespace zoomfray::character {

namespace {

constexpr float tiny = state::tiny;

} // namespace

Character::Character(Vector position, vellum::Shapes shapes)
    : Character(position, std::move(shapes), settings::CharacterSettings{}, 1.0f) {}

// The animator is built from the member shapes, because shapes_in has already been moved from;
// likewise base_settings copies the member settings. Both rely on the members being declared in
// this order.
Character::Character(Vector position, vellum::Shapes shapes_in, settings::CharacterSettings settings_in,
                     float attack_time_scale)
    : shapes(std::move(shapes_in)), animator(shapes, side::Side::Right, attack_time_scale),
      settings(std::move(settings_in)), base_settings(settings) {
    // Connects the animator to the combo rules, which decide what a new attack request may turn
    // into.
    animator.cancel = combat::chain::next_attack;
    animator.timed_turn = settings.turn_time;
    for (const Vector p : settings.body_points) {
        state.points.push_back(state::PointState::Free{position + p});
    }
    state.dashes_left = settings.stand.dash_charges;
    // The limit is one above the air jumps: with 1 air jump it is 2.
    state.jump_limit = settings.air_jumps + 1;
    state.movement.transform = {position, {1.0f, 0.0f}};
}

Character Character::build(Vector position, vellum::Shapes shapes, settings::CharacterSettings settings,
                           float attack_time_scale) {
    return Character(position, std::move(shapes), std::move(settings), attack_time_scale);
}

// Derives the settings from the definition before building, then keeps the definition with the
// character.
Character Character::from_def(Vector position, vellum::Shapes shapes, const roster::CharacterDef &def) {
    Character c = build(position, std::move(shapes), tuning::settings_for(def), def.attack_time_scale);
    c.def = def;
    return c;
}

// Clears motion, timers and contacts but leaves the position, so the character stays where it is,
// upright and standing.
void Character::reset_motion() {
    state::MovementState &m = state.movement;
    m.resume_velocity.reset();
    m.impact.reset();
    m.rebound.reset();
    m.tumble.reset();
    m.contact.reset();
    m.hold = 0.0f;
    m.rebound_normal = {};
    m.transform.rotor = {1.0f, 0.0f};
    m.movement = {};
    m.wall_peak = 0.0f;
    // Infinity marks the peak as arbitrarily old, so it cannot pass for a recent one.
    m.wall_peak_age = std::numeric_limits<float>::infinity();
    m.rebounded = false;
    state.wall.reset();
    state.dash.active = false;
    state.dash_brake.reset();
    state.dashes_left = settings.stand.dash_charges;
    state.jumps_used = 0;
    state.uncrouch_timer = 0.0f;
    state.stun = 0.0f;
    state.wall_jump_lock = 0.0f;
    state.crouched = false;
    state.sliding = false;
    landing_timer = 0.0f;
    wall_jump_timer = 0.0f;
    layer_shift.reset();
    wave.reset();
    air_specials_used = {};
    // Comes last, since it places the points with the rotor and the stance reset above.
    clear_grounds();
}

// Turns the body so that its local y axis points along gravity: g = (0, 9) gives the identity
// rotor, g = (9, 0) gives {0, -1}. Gravity too weak to have a direction also gives the identity.
void Character::face_gravity(Vector g) {
    const float length = std::sqrt(normwise::dot(g, g));
    state.movement.transform.rotor = length > tiny ? quadrel::rotor::Rotor{g.y / length, -g.x / length}
                                                   : quadrel::rotor::Rotor{1.0f, 0.0f};
    // Needed after the turn, because old contacts and point positions belong to the previous
    // rotor.
    clear_grounds();
}

std::vector<Vector> Character::positions(Vector size) const {
    const kinema::transform::Transform &t = state.movement.transform;
    std::vector<Vector> out;
    out.reserve(settings.body_points.size());
    for (const Vector p : settings.body_points) {
        // Body points are scaled by the stance size first and then rotated, so a crouch shrinks
        // them along the body's own axes.
        out.push_back(t.position + normwise::dot(Vector{p.x * size.x, p.y * size.y}, t.rotor));
    }
    return out;
}

Vector Character::stance_size() const {
    const settings::Stance &stance = state.crouched ? settings.crouch : settings.stand;
    return {stance.width, stance.height};
}

// Forgets what the character touches and puts its points back as free ones at the places that the
// current transform and stance give. Set the rotor and the crouched flag before calling it.
void Character::clear_grounds() {
    state.touch.reset();
    state.near.reset();
    state.support.reset();
    state.floor_touched = false;
    state.wedged = false;
    state.surface_class = 255;
    const std::vector<Vector> at = positions(stance_size());
    state.points.assign(at.size(), state::PointState{});
    for (std::size_t i = 0; i < at.size(); ++i) {
        state.points[i] = state::PointState::Free{at[i]};
    }
}

// The smaller of the two, so lowering the setting takes effect even when more dashes were left
// over.
std::uint64_t Character::dash_budget() const {
    return std::min(settings.stand.dash_charges, state.dashes_left);
}

// On the ground the first body point's contact gives the side; in the air, or without points,
// air_side does.
side::Side Character::facing_side() const {
    if (!state.points.empty()) {
        if (const auto *ground = state.points.front().ground()) {
            return ground->side;
        }
    }
    return air_side;
}

} // namespace zoomfray::character
