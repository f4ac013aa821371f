#pragma once
// What a versus match needs of its world beyond the ground: start points, respawn points and the
// blast zone. Whatever the world's arena data leaves out is derived from the ground, so any level
// serves as an arena. Also the horizontal extent and top of one ground layer.
#include <cstddef>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/world/bounds.hpp>
#include <zoomfray/world/markers.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::versus::arena {

using quadrel::vector::Vector;
using world::markers::Marker;

// A plain value built once per match; no match rule reads extra_markers or second_bounds.
struct Arena {
    std::vector<Marker> spawns;   // fighter i starts on spawn i; never empty after of()
    std::vector<Marker> respawns; // where knocked-out fighters come back; never empty after of()
    std::vector<Marker> extra_markers;
    Bounds blast; // outside it a fighter is knocked out
    std::optional<Bounds> second_bounds;

    // The arena data of the world, with the missing parts derived from its ground. Never fails.
    static Arena of(const world::World &world);

    // The spawn at index modulo the count; (0, 0) on layer 0 for an empty list.
    Marker spawn(std::size_t index) const;
    // The same over the respawns.
    Marker respawn(std::size_t index) const;

    friend bool operator==(const Arena &, const Arena &) = default;
};

// The smallest x, largest x and smallest y (the top, y pointing down) of a layer's points.
struct Extent {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    // None for a layer index past the last layer or a layer without (non-NaN) points.
    static std::optional<Extent> of(const world::World &world, std::size_t layer);

    friend constexpr bool operator==(const Extent &, const Extent &) = default;
};

// The marker moved sideways by the i-th spread offset: -48, +48, -96, +96, … .
Marker spread(Marker marker, std::size_t index);

// The probe dropped onto the ground of its layer, one pixel above the surface; the fallback when the
// layer does not exist or has no ground below.
Marker grounded(const world::World &world, Marker probe, Marker fallback);

// The height of the highest ground surface of the layer at the point's x that lies at most 16 px above
// the point or anywhere below it; vertical edges never count.
std::optional<float> ground_below(const world::GroundLayer &layer, Vector point);

} // namespace zoomfray::versus::arena
