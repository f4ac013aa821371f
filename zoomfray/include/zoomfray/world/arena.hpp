#pragma once
// The versus data of a world: spawns, respawns and bounds.
#include <optional>
#include <vector>
#include <zoomfray/world/bounds.hpp>
#include <zoomfray/world/markers.hpp>

namespace zoomfray::world::arena {

struct ArenaData {
    std::vector<markers::Marker> spawns;
    std::vector<markers::Marker> respawns;
    std::optional<versus::arena::Bounds> blast_bounds;
    // Kept and written back; nothing reads them.
    std::optional<versus::arena::Bounds> extra_bounds;
    std::vector<markers::Marker> extra_markers;

    friend bool operator==(const ArenaData &, const ArenaData &) = default;
};

} // namespace zoomfray::world::arena
