#pragma once
// Every world the repository ships, with the file it is written to.
#include <span>
#include <string_view>
#include <zoomfray/world/world.hpp>

namespace worldgen {

struct Entry {
    // Relative to the repository root: assets/arenas/NAME.world or assets/levels/NAME.world.
    std::string_view path;
    zoomfray::world::World (*build)();
};

std::span<const Entry> catalogue();

} // namespace worldgen
