#pragma once
// A match of CPU players only, as cpu-match and cpu-soak play it: three stocks, fighter i on team i at
// its level, and the bots of one seed giving every input.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/bot.hpp>
#include <zoomfray/world/world.hpp>

#include "fighters.hpp"

namespace matchrun {

using CpuEntrants = std::vector<std::pair<zoomfray::versus::battle::Entrant, zoomfray::character::Character>>;

// The entrants of the fighters, each a CPU player at its level (Normal without one); the message of an
// unknown id or of a figure that does not load.
std::expected<CpuEntrants, std::string> cpu_entrants(std::span<const FighterEntry> fighters);

struct CpuMatch {
    zoomfray::versus::battle::Match match;
    zoomfray::versus::bot::Bots bots;

    // The lobby's rules at three stocks, no time limit; the bots from the seed.
    CpuMatch(zoomfray::world::World world, CpuEntrants entrants, std::uint32_t seed);

    // One step of the game loop with the bots' inputs; true when the match ended in it.
    bool step();
};

} // namespace matchrun
