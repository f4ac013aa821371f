// Fighter queries, roster-derived fighter values and placing a character on a marker.
#include <zoomfray/versus/battle/fighter.hpp>

#include <algorithm>
#include <limits>
#include <zoomfray/combat/frame.hpp>

namespace zoomfray::versus::battle {

namespace {

constexpr float credit_time = 4.0f;
constexpr float charge_start = 0.2f;

// The result points into the caller's roster and lasts only as long as that does; it is null for
// an unknown id.
const roster::CharacterDef *find_in(std::span<const roster::CharacterDef> roster, std::string_view id) {
    const auto found = std::find_if(roster.begin(), roster.end(),
                                    [&](const roster::CharacterDef &def) { return def.id == id; });
    return found == roster.end() ? nullptr : &*found;
}

} // namespace

// The flag tells whether the last hit is recent enough, with exactly 4 seconds still counting.
// Check it before using the index, which is 0 without a hitter and may be an outdated one.
std::pair<bool, std::size_t> Fighter::credit() const {
    if (!last_hitter) {
        return {false, 0};
    }
    return {since_hit <= credit_time, *last_hitter};
}

// h is half the height, so the box reaches from the feet to 32 px up, or 16 px when crouched.
combat::geometry::Rect Fighter::hurtbox() const {
    const float h = character.state.crouched ? 8.0f : 16.0f;
    const auto body = combat::frame::Frame::body(character);
    return {character.state.movement.transform.position + character.body_up() * h, {6.0f, h}, body.forward};
}

void Fighter::lose_action_state() {
    attack.reset();
    chase.reset();
    follow_up.reset();
    pin.reset();
    combo = 0;
    combo_timer = 0.0f;
    hold = 0.0f;
    hold_directions = 0;
    charge_level = 0.0f;
    full_charge = false;
}

// Also forgets the last hitter and the off-stage flag, so anything that needs credit() or that
// flag must read it first. Damage and stocks are kept.
void Fighter::clear_combat() {
    lose_action_state();
    last_hitter.reset();
    stun = 0.0f;
    dodge = 0.0f;
    dodge_cooldown = 0.0f;
    offstage = false;
    flung.reset();
    character.state.movement.tumble.reset();
    momentum = 0.0f;
}

// Zero until the button has been held for 0.2 s, then rises evenly to 1 at the charge time. With a
// charge time of 1 s, a hold of 0.6 s gives 0.4 / 0.8 = 0.5.
float charge_level(const Fighter &fighter) {
    if (fighter.hold < charge_start) {
        return 0.0f;
    }
    // The floor keeps the division valid when the charge time is no longer than the starting
    // delay.
    const float span = std::max(fighter.special.charge_time - charge_start, 1.1920929e-7f);
    return std::clamp((fighter.hold - charge_start) / span, 0.0f, 1.0f);
}

float weight_of(std::span<const roster::CharacterDef> roster, std::string_view id) {
    const auto *def = find_in(roster, id);
    if (def == nullptr) {
        return 1.0f;
    }
    // A stat of 3 is neutral and each point is worth 8 %: 5 gives 1.16 and 1 gives 0.84.
    return (static_cast<float>(def->stats.weight) - 3.0f) * 0.08f + 1.0f;
}

// True when the id is unknown or its entry has no form; false only when the entry has one.
bool transformation_of(std::span<const roster::CharacterDef> roster, std::string_view id) {
    const auto *def = find_in(roster, id);
    return def == nullptr || !def->form.has_value();
}

// Drops all motion left over from the old position, so nothing carries into the new one. Position
// and layer must be set before the grounds are cleared, since the body points are laid out around
// them.
void place(character::Character &character, const world::markers::Marker &marker) {
    auto &movement = character.state.movement;
    movement.resume_velocity.reset();
    movement.impact.reset();
    movement.rebound.reset();
    movement.tumble.reset();
    movement.contact.reset();
    movement.rebound_normal = {0.0f, 0.0f};
    movement.hold = 0.0f;
    movement.transform = {marker.position, {1.0f, 0.0f}};
    movement.movement = {};
    movement.wall_peak = 0.0f;
    // An infinite age means that no wall peak is recent.
    movement.wall_peak_age = std::numeric_limits<float>::infinity();
    movement.rebounded = false;
    character.state.layer = marker.layer;
    // The contact summary and the body points around the new position.
    character.clear_grounds();
}

} // namespace zoomfray::versus::battle
