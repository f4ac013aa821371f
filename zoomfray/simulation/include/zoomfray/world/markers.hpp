#pragma once
// Spawn, goal, checkpoints, par times, enemies, pads and hints of a world.
#include <array>
#include <binpack/stream.hpp>
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>

namespace zoomfray::world::markers {

// A world position and the index of its ground layer; the index need not name an existing layer.
struct Marker {
    quadrel::vector::Vector position;
    std::uint8_t layer = 0;

    // x, y, layer byte: 9 bytes.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Marker> from_stream(binpack::Source &source);

    friend bool operator==(const Marker &, const Marker &) = default;
};

// Any kind byte is kept; campaign combat decides which kinds it places.
struct EnemyMarker {
    std::uint8_t kind = 0;
    Marker marker;

    // kind byte, then the marker: 10 bytes.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<EnemyMarker> from_stream(binpack::Source &source);

    friend bool operator==(const EnemyMarker &, const EnemyMarker &) = default;
};

struct Pad {
    Marker marker;
    std::uint8_t kind = 0;

    // The marker, then the kind byte: 10 bytes.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Pad> from_stream(binpack::Source &source);

    friend bool operator==(const Pad &, const Pad &) = default;
};

// The one kind of hint, stored as byte 0.
enum class HintKind : std::uint8_t { Hint = 0 };

struct Hint {
    Marker marker;
    HintKind kind = HintKind::Hint;

    // The marker, then the kind byte; a kind other than 0 is "unknown hint {}".
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Hint> from_stream(binpack::Source &source);

    friend bool operator==(const Hint &, const Hint &) = default;
};

// Target times in seconds: gold, silver, bronze.
using ParTimes = std::array<float, 3>;

struct Markers {
    std::optional<Marker> spawn;
    std::optional<Marker> goal;
    std::vector<Marker> checkpoints;
    std::optional<ParTimes> par_times;
    std::vector<EnemyMarker> enemies;
    std::vector<Pad> pads;
    std::vector<Hint> hints;

    // The full form, as the writer stores it.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    // Versions 6 to 9: every field.
    static binpack::ReadResult<Markers> from_stream(binpack::Source &source);
    // Versions 3 to 5: without pads and hints.
    static binpack::ReadResult<Markers> without_guides_from_stream(binpack::Source &source);
    // Version 2: spawn, goal, checkpoints and par times only.
    static binpack::ReadResult<Markers> without_enemies_from_stream(binpack::Source &source);

    friend bool operator==(const Markers &, const Markers &) = default;
};

} // namespace zoomfray::world::markers
