#pragma once
// One function per shipped world; each lives in its own file under arenas/ or levels/.
#include <zoomfray/world/world.hpp>

namespace worldgen::arenas {
zoomfray::world::World meadow_stage();
zoomfray::world::World twin_isles();
zoomfray::world::World ruin_layers();
zoomfray::world::World spire_tower();
zoomfray::world::World gale_deck();
zoomfray::world::World planetoid();
} // namespace worldgen::arenas

namespace worldgen::levels {
zoomfray::world::World first_steps();
zoomfray::world::World little_hops();
zoomfray::world::World dash_gaps();
zoomfray::world::World rolling_hills();
zoomfray::world::World windmill_walls();
zoomfray::world::World hedge_maze();
zoomfray::world::World crystal_steps();
zoomfray::world::World geode_orbit();
zoomfray::world::World echo_chambers();
zoomfray::world::World spire_ascent();
zoomfray::world::World crosswind();
zoomfray::world::World eye_of_the_storm();
zoomfray::world::World orbital_hop();
} // namespace worldgen::levels
