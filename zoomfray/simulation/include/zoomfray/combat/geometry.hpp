#pragma once
// Oriented rectangles: every hurtbox, hitbox, shot and bolt.
#include <quadrel/vector.hpp>
#include <zoomfray/combat/frame.hpp>

namespace zoomfray::combat::geometry {

using quadrel::vector::Vector;

struct Rect {
    Vector center;           // the middle, world coordinates
    Vector half;             // half extents: x along axis, y across it; both at least 0
    Vector axis{1.0f, 0.0f}; // unit direction of the first extent

    // The rectangle of width size.x along forward and height size.y along rise that stands on position.
    static Rect standing(Vector position, Vector size, const frame::Frame &frame);

    // The second extent's direction, (axis.y, -axis.x): (0, -1), up, for axis (1, 0).
    Vector perp() const { return {axis.y, -axis.x}; }

    // The point of the rectangle closest to point; point itself when inside. A negative or NaN half
    // extent is a caller error and counts as 0.
    Vector contact(Vector point) const;

    // Whether the rectangles touch or overlap (separating axes; touching edges overlap).
    bool overlaps(const Rect &other) const;

    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

} // namespace zoomfray::combat::geometry
