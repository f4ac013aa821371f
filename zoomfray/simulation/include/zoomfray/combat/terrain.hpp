#pragma once
// What campaign combat asks of the ground of one layer: does a straight path cross an edge, does a
// point lie inside solid ground, where is the highest walkable surface in a vertical stretch. These
// scan the layer's objects directly, in stored order, edges in point order; they allocate nothing
// except segments() and Field::local_segments(), which return their lists.
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <vector>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/world/layer.hpp>

namespace zoomfray::combat::terrain {

using quadrel::vector::Vector;
using world::GroundObject;

struct Segment {
    Vector start;
    Vector end;

    friend constexpr bool operator==(const Segment &, const Segment &) = default;
};

// Every object's edges in point order: a Solid object of at least 3 points is closed (n edges),
// any other object is an open chain of n - 1 edges (none below 2 points).
std::vector<Segment> segments(std::span<const GroundObject> objects);

// Whether the segments cross or touch; parallel and degenerate pairs never do.
bool intersects(Segment a, Segment b);

// Whether some edge of the objects crosses or touches the path from `from` to `to`.
bool blocked(std::span<const GroundObject> objects, Vector from, Vector to);

// Whether the point lies inside some Solid object (even-odd rule, ray towards +x).
bool solid(std::span<const GroundObject> objects, Vector point);

// The ground of a layer seen in a gravity frame: coordinates are the frame's local ones (x along
// forward, y against rise), so down is +y. Refers to the objects without owning them.
struct Field {
    std::span<const GroundObject> objects;
    frame::Frame frame;

    // segments() with both ends in local coordinates.
    std::vector<Segment> local_segments() const;
    // Whether some local edge crosses or touches the local path.
    bool blocked(Vector from, Vector to) const;
    // Whether the local point, turned into world coordinates, lies inside some Solid object.
    bool solid(Vector point) const;
    // The smallest y in [top, bottom] of a walkable edge crossing the vertical at x; edges under 0.5
    // wide or steeper than 2 in 1 are not walkable.
    std::optional<float> surface_between(float x, float top, float bottom) const;
};

} // namespace zoomfray::combat::terrain
