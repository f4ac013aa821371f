#pragma once
// A readable account of a world, for people inspecting world files.
#include <string>
#include <zoomfray/world/world.hpp>

namespace zoomfray::world {

// Several lines: gravity, each layer with its objects' kinds and point counts, the markers, the
// scenery, the arena data and the gravity sources.
std::string describe(const World &world);

} // namespace zoomfray::world
