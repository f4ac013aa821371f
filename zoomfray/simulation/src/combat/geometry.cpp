// Closest point and separating-axis overlap of oriented rectangles.
#include <zoomfray/combat/geometry.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <normwise/normwise.hpp>

namespace zoomfray::combat::geometry {

using normwise::dot;

namespace {

// A half extent usable as clamp bounds: a negative or NaN one becomes 0.
float extent(float half) {
    return half >= 0.0f ? half : 0.0f;
}

} // namespace

// The position is the middle of the lower edge. A size of 20 by 18 at the origin with rise (0, -1)
// gives centre (0, -9) and half extents (10, 9).
Rect Rect::standing(Vector position, Vector size, const frame::Frame &frame) {
    return {position + frame.rise * (size.y / 2.0f), size / 2.0f, frame.forward};
}

Vector Rect::contact(Vector point) const {
    const float hx = extent(half.x);
    const float hy = extent(half.y);
    const Vector d = point - center;
    const float u = std::clamp(dot(d, axis), -hx, hx);
    // Measures the offset across the axis, along (axis.y, -axis.x), and limits it to the box as u
    // was limited lengthwise.
    const float v = std::clamp(d.x * axis.y - d.y * axis.x, -hy, hy);
    return center + axis * u + perp() * v;
}

// Two boxes are apart if their shadows on one of the four edge directions leave a gap, so the
// first gap settles it. Boxes that just touch overlap.
bool Rect::overlaps(const Rect &other) const {
    const Vector offset = other.center - center;
    const Vector mine = perp();
    const Vector theirs = other.perp();
    for (const Vector n : std::array{axis, mine, other.axis, theirs}) {
        const float distance = std::fabs(dot(offset, n));
        const float reach = half.x * std::fabs(dot(axis, n)) + half.y * std::fabs(dot(mine, n)) +
                            other.half.x * std::fabs(dot(other.axis, n)) +
                            other.half.y * std::fabs(dot(theirs, n));
        // Written as a negation so that a NaN also counts as no overlap.
        if (!(reach >= distance)) {
            return false;
        }
    }
    return true;
}

} // namespace zoomfray::combat::geometry
