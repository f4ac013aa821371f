#pragma once
// The step of play a level run and the editor's play test share: the characters, then the combat.
#include <span>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::run {

// Moves every character, on a blank input while the player staggers and at combat::hit_stop_rate
// under hit-stop; then steps the combat with the first character, when there is one.
void play_step(const world::World &world, std::span<character::Character> characters, combat::Combat &combat,
               const input::Input &input, float dt);

// Whether the events take the player down.
bool player_down(const std::vector<combat::CombatEvent> &events);

} // namespace zoomfray::run
