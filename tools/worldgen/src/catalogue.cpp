/*
 * Pairs the path of each world file with its source in one constant table, six arenas followed by
 * thirteen levels. The table is handed out as a read-only view, so callers walk it in the order
 * written here and nothing is copied or built by asking for it.
 */
#include "sources.hpp"
#include <array>
#include <worldgen/catalogue.hpp>

namespace worldgen {

namespace {

// Arenas sort by file name in the stage select and the arcade ladder; the number in front
// orders them and is not shown. Levels are named world-level-words.
constexpr std::array entries{
    Entry{"assets/arenas/1-meadow-stage.world", arenas::meadow_stage},
    Entry{"assets/arenas/2-twin-isles.world", arenas::twin_isles},
    Entry{"assets/arenas/3-ruin-layers.world", arenas::ruin_layers},
    Entry{"assets/arenas/4-spire-tower.world", arenas::spire_tower},
    Entry{"assets/arenas/5-gale-deck.world", arenas::gale_deck},
    Entry{"assets/arenas/6-planetoid.world", arenas::planetoid},
    Entry{"assets/levels/0-1-first-steps.world", levels::first_steps},
    Entry{"assets/levels/0-2-little-hops.world", levels::little_hops},
    Entry{"assets/levels/0-3-dash-gaps.world", levels::dash_gaps},
    Entry{"assets/levels/1-1-rolling-hills.world", levels::rolling_hills},
    Entry{"assets/levels/1-2-windmill-walls.world", levels::windmill_walls},
    Entry{"assets/levels/1-3-hedge-maze.world", levels::hedge_maze},
    Entry{"assets/levels/2-1-crystal-steps.world", levels::crystal_steps},
    Entry{"assets/levels/2-2-geode-orbit.world", levels::geode_orbit},
    Entry{"assets/levels/2-3-echo-chambers.world", levels::echo_chambers},
    Entry{"assets/levels/3-1-spire-ascent.world", levels::spire_ascent},
    Entry{"assets/levels/3-2-crosswind.world", levels::crosswind},
    Entry{"assets/levels/3-3-eye-of-the-storm.world", levels::eye_of_the_storm},
    Entry{"assets/levels/4-1-orbital-hop.world", levels::orbital_hop},
};

} // namespace

// The span points at the static array, so it stays valid for the whole run. Its length follows
// from the rows, so adding one needs no count changed.
std::span<const Entry> catalogue() {
    return entries;
}

} // namespace worldgen
