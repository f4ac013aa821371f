/*
 * Saves and loads an arena's marker lists and its two optional bounds. Fields are read back purely
 * by position, so each to_stream and its from_stream must keep the same order and change together.
 * Optional bounds pass through a small wrapper record on both paths, which lets the generic
 * optional encoding call the bounds functions here.
 */
#include "records.hpp"
#include <zoomfray/world/arena.hpp>

namespace zoomfray::world::arena {

using namespace records;
using versus::arena::Bounds;

namespace {

// Bounds as a stream record, so that optional bounds use the generic optional encoding.
struct StoredBounds {
    Bounds bounds;

    WriteResult to_stream(Sink &sink) const { return bounds_to_stream(bounds, sink); }
    static ReadResult<StoredBounds> from_stream(Source &source) {
        auto bounds = bounds_from_stream(source);
        if (!bounds) {
            // The error is moved into a new result because the two result types hold different
            // values.
            return std::unexpected(std::move(bounds.error()));
        }
        return StoredBounds{*bounds};
    }
};

// Absent bounds stay absent, so a missing value is never confused with bounds of zero size.
std::optional<StoredBounds> stored(const std::optional<Bounds> &bounds) {
    if (!bounds) {
        return std::nullopt;
    }
    return StoredBounds{*bounds};
}

std::optional<Bounds> unstored(const std::optional<StoredBounds> &bounds) {
    if (!bounds) {
        return std::nullopt;
    }
    return bounds->bounds;
}

} // namespace

// The order is x before y and start before end: x from 1 to 2 and y from 3 to 4 is written as 1,
// 2, 3, 4.
WriteResult bounds_to_stream(const Bounds &bounds, Sink &sink) {
    ZF_WRITE(write(bounds.x.start, sink));
    ZF_WRITE(write(bounds.x.end, sink));
    ZF_WRITE(write(bounds.y.start, sink));
    return write(bounds.y.end, sink);
}

ReadResult<Bounds> bounds_from_stream(Source &source) {
    ZF_READ(x_start, float, source);
    ZF_READ(x_end, float, source);
    ZF_READ(y_start, float, source);
    ZF_READ(y_end, float, source);
    return Bounds{{x_start, x_end}, {y_start, y_end}};
}

WriteResult ArenaData::to_stream(Sink &sink) const {
    ZF_WRITE(write_list(spawns, sink));
    ZF_WRITE(write_list(respawns, sink));
    ZF_WRITE(write(stored(blast_bounds), sink));
    ZF_WRITE(write(stored(extra_bounds), sink));
    return write_list(extra_markers, sink);
}

ReadResult<ArenaData> ArenaData::from_stream(Source &source) {
    ZF_READ(spawns, std::vector<markers::Marker>, source);
    ZF_READ(respawns, std::vector<markers::Marker>, source);
    ZF_READ(blast_bounds, std::optional<StoredBounds>, source);
    ZF_READ(extra_bounds, std::optional<StoredBounds>, source);
    ZF_READ(extra_markers, std::vector<markers::Marker>, source);
    // The aggregate is filled by position, so this list must follow the order in which ArenaData
    // declares its members.
    return ArenaData{std::move(spawns), std::move(respawns), unstored(blast_bounds), unstored(extra_bounds),
                     std::move(extra_markers)};
}

} // namespace zoomfray::world::arena
