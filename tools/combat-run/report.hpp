#pragma once
// The text lines combat-run prints: one per combat event, and the closing tally.
#include <cstdint>
#include <string>
#include <zoomfray/combat/combat.hpp>

namespace combatrun {

// "NAME key=value…": the event's variant and payload names, three decimals, vectors as X,Y.
std::string event_text(const zoomfray::combat::CombatEvent &event);

// "end hits H defeated D downs W bonus B goal open|shut".
std::string end_text(const zoomfray::combat::Combat &combat);

} // namespace combatrun
