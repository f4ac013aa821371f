#pragma once
// The CPU opponents of a single-player match, fixed by a challenge's kind and value.
#include <cstdint>
#include <span>
#include <vector>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/rules.hpp>

namespace zoomfray::versus::challenge {

struct Challenge {
    // 0 a duel: one opponent at level value; 1: three opponents at level value, each on its own team;
    // 2 a gang: min(value, 2) + 1 opponents on team 1, Easy below value 2, Normal below 4, else Hard.
    // Any other kind has no opponents.
    std::uint8_t kind = 0;
    std::uint8_t value = 0;

    // The player first, on team 0 with its own control; then the opponents, who take the roster's
    // fighters other than the player's in roster order.
    std::vector<battle::Entrant>
    entrants(const battle::Entrant &player,
             std::span<const roster::CharacterDef> roster = roster::ROSTER) const;

    friend constexpr bool operator==(Challenge, Challenge) = default;
};

} // namespace zoomfray::versus::challenge
