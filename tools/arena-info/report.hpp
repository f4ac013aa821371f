#pragma once
// A world's versus arena as text: spawns with the ground under them, respawns, bounds, layer extents.
#include <string>
#include <zoomfray/world/world.hpp>

namespace arena_info {

// "world PATH", then per spawn "spawn I X Y LAYER ground H" (H "-" without ground), per respawn
// "respawn I X Y LAYER", "blast X0 X1 Y0 Y1", "second X0 X1 Y0 Y1" or "second -", and per layer
// "extent L LEFT RIGHT TOP" or "extent L -". Numbers with three decimals.
std::string report(const std::string &path, const zoomfray::world::World &world);

} // namespace arena_info
