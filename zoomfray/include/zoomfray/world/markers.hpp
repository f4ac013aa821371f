#pragma once
// Spawn, goal, checkpoints, par times, enemies, pads and hints of a world.
#include <array>
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>

namespace zoomfray::world::markers {

// A world position and the index of its ground layer; the index need not name an existing layer.
struct Marker {
    quadrel::vector::Vector position;
    std::uint8_t layer = 0;

    friend bool operator==(const Marker &, const Marker &) = default;
};

// Any kind byte is kept; campaign combat decides which kinds it places.
struct EnemyMarker {
    std::uint8_t kind = 0;
    Marker marker;

    friend bool operator==(const EnemyMarker &, const EnemyMarker &) = default;
};

struct Pad {
    Marker marker;
    std::uint8_t kind = 0;

    friend bool operator==(const Pad &, const Pad &) = default;
};

// The one kind of hint, stored as byte 0.
enum class HintKind : std::uint8_t { Hint = 0 };

struct Hint {
    Marker marker;
    HintKind kind = HintKind::Hint;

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

    friend bool operator==(const Markers &, const Markers &) = default;
};

} // namespace zoomfray::world::markers
