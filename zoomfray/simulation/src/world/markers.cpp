/*
 * Writes level markers to a binary stream and reads them back, with no field names in the data, so
 * each reader must take the fields in the order its writer puts them. The three readers of Markers
 * are nested: the shortest takes spawn, goal, checkpoints and par times, the next calls it and
 * adds enemies, and the full one calls that and adds pads and hints. Each shorter form is thus a
 * prefix of the full one. The first failed read ends the whole chain with its error.
 */
#include "records.hpp"
#include <fmt/format.h>
#include <zoomfray/world/markers.hpp>

namespace zoomfray::world::markers {

using namespace records;
using quadrel::vector::Vector;

WriteResult Marker::to_stream(Sink &sink) const {
    ZF_WRITE(write(position, sink));
    return write(layer, sink);
}

ReadResult<Marker> Marker::from_stream(Source &source) {
    ZF_READ(position, Vector, source);
    ZF_READ(layer, std::uint8_t, source);
    return Marker{position, layer};
}

// The kind goes before the marker here but after it in Pad and Hint, so the layouts are not
// interchangeable.
WriteResult EnemyMarker::to_stream(Sink &sink) const {
    ZF_WRITE(write(kind, sink));
    return write(marker, sink);
}

ReadResult<EnemyMarker> EnemyMarker::from_stream(Source &source) {
    ZF_READ(kind, std::uint8_t, source);
    ZF_READ(marker, Marker, source);
    return EnemyMarker{kind, marker};
}

WriteResult Pad::to_stream(Sink &sink) const {
    ZF_WRITE(write(marker, sink));
    return write(kind, sink);
}

ReadResult<Pad> Pad::from_stream(Source &source) {
    ZF_READ(marker, Marker, source);
    ZF_READ(kind, std::uint8_t, source);
    return Pad{marker, kind};
}

WriteResult Hint::to_stream(Sink &sink) const {
    ZF_WRITE(write(marker, sink));
    return write(static_cast<std::uint8_t>(kind), sink);
}

ReadResult<Hint> Hint::from_stream(Source &source) {
    ZF_READ(marker, Marker, source);
    ZF_READ(kind, std::uint8_t, source);
    // A byte other than 0 is refused rather than cast, so a 1 ends the read with an error and
    // never becomes a HintKind.
    if (kind != 0) {
        return std::unexpected(binpack::Error::invalid_data(fmt::format("unknown hint {}", kind)));
    }
    return Hint{marker, HintKind::Hint};
}

WriteResult Markers::to_stream(Sink &sink) const {
    ZF_WRITE(write(spawn, sink));
    ZF_WRITE(write(goal, sink));
    ZF_WRITE(write_list(checkpoints, sink));
    ZF_WRITE(write(par_times, sink));
    ZF_WRITE(write_list(enemies, sink));
    ZF_WRITE(write_list(pads, sink));
    return write_list(hints, sink);
}

// Enemies, pads and hints are not part of this form and stay as a default Markers has them.
ReadResult<Markers> Markers::without_enemies_from_stream(Source &source) {
    ZF_READ(spawn, std::optional<Marker>, source);
    ZF_READ(goal, std::optional<Marker>, source);
    ZF_READ(checkpoints, std::vector<Marker>, source);
    ZF_READ(par_times, std::optional<ParTimes>, source);
    Markers markers;
    markers.spawn = spawn;
    markers.goal = goal;
    markers.checkpoints = std::move(checkpoints);
    markers.par_times = par_times;
    return markers;
}

ReadResult<Markers> Markers::without_guides_from_stream(Source &source) {
    auto markers = without_enemies_from_stream(source);
    if (!markers) {
        return markers;
    }
    ZF_READ(enemies, std::vector<EnemyMarker>, source);
    markers->enemies = std::move(enemies);
    return markers;
}

ReadResult<Markers> Markers::from_stream(Source &source) {
    auto markers = without_guides_from_stream(source);
    if (!markers) {
        return markers;
    }
    ZF_READ(pads, std::vector<Pad>, source);
    ZF_READ(hints, std::vector<Hint>, source);
    markers->pads = std::move(pads);
    markers->hints = std::move(hints);
    return markers;
}

} // namespace zoomfray::world::markers
