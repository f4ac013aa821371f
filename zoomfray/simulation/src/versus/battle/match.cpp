// Making a match and its fighters.
#include <zoomfray/versus/battle/match.hpp>

#include <zoomfray/combat/special.hpp>

namespace zoomfray::versus::battle {

// The arena is made from the member world, not from the moved parameter, so world has to be
// declared before arena in the class.
Match::Match(world::World world_, Rules rules_,
             std::vector<std::pair<Entrant, character::Character>> entrants)
    : world(std::move(world_)), arena(arena::Arena::of(world)), rules(std::move(rules_)) {
    const std::uint8_t stocks = rules.mode.starting_stocks();
    // Entrants beyond max_fighters are dropped.
    const std::size_t count = std::min(entrants.size(), max_fighters);
    fighters.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto &[entrant, character] = entrants[i];
        place(character, arena.spawn(i));
        character.clear_grounds();
        Fighter &f = fighters.emplace_back(std::move(character));
        f.id = entrant.id;
        f.control = entrant.control;
        // Without teams each fighter's index is its team, which makes everyone opponents, since
        // the hit pass skips equal teams.
        f.team = rules.teams ? entrant.team : static_cast<std::uint8_t>(i);
        f.special = combat::special::for_character(f.id);
        f.weight = weight_of(roster::ROSTER, f.id);
        f.generic_form = transformation_of(roster::ROSTER, f.id);
        f.stocks = stocks;
    }
}

} // namespace zoomfray::versus::battle
