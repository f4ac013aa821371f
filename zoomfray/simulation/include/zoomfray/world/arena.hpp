#pragma once
// The versus data of a world: spawns, respawns and bounds.
#include <binpack/stream.hpp>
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

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<ArenaData> from_stream(binpack::Source &source);

    friend bool operator==(const ArenaData &, const ArenaData &) = default;
};

// The four floats x start, x end, y start, y end.
binpack::WriteResult bounds_to_stream(const versus::arena::Bounds &bounds, binpack::Sink &sink);
binpack::ReadResult<versus::arena::Bounds> bounds_from_stream(binpack::Source &source);

} // namespace zoomfray::world::arena
