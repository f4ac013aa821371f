/*
 * Advances the characters and then the fight by one step, and tells whether a list of combat
 * events has the player going down.
 */
#include <zoomfray/run/play_step.hpp>

#include <algorithm>

namespace zoomfray::run {

void play_step(const world::World &world, std::span<character::Character> characters, combat::Combat &combat,
               const input::Input &input, float dt) {
    const input::Input blank{};
    // A staggered player loses control but not motion: the characters are still updated, with
    // blank input.
    const input::Input &character_input = combat.stagger > 0.0f ? blank : input;
    // The slowdown applies to the characters only; combat.step below gets the full dt.
    const float character_dt = combat.shake > 0.0f ? dt * combat::hit_stop_rate : dt;
    for (character::Character &character : characters) {
        character.update(world, character_input, character_dt);
    }
    // Combat runs after movement, so it sees where the front character ended up. The other
    // characters are not passed to it.
    if (!characters.empty()) {
        combat.step(world, characters.front(), dt);
    }
}

bool player_down(const std::vector<combat::CombatEvent> &events) {
    return std::any_of(events.begin(), events.end(), [](const combat::CombatEvent &e) {
        return e.get<combat::CombatEvent::PlayerDown>() != nullptr;
    });
}

} // namespace zoomfray::run
