#pragma once
// The geometry of the slanted split panes: pane rectangles in the slanted frame, their polygons on
// the window, and the clipping, centring and inside tests the pane drawing, the intro overlay and the
// off-screen arrows share. Window pixels, y down; every list a function returns is a fresh one.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>

namespace zoomfray::ui::intro::layout {

using quadrel::vector::Vector;

// An edge at ±far_edge lies beyond any window: the window cuts it when the polygon is made.
inline constexpr float far_edge = 4096.0f;
inline constexpr float slant = 0.22f;
inline constexpr float epsilon = 1.1920929e-7f;

// One pane as a rectangle in the slanted frame about the split centre.
struct Pane {
    float left = -far_edge;
    float right = far_edge;
    float top = -far_edge;
    float bottom = far_edge;

    // The rectangle's corners (left, top), (right, top), (right, bottom), (left, bottom) turned by
    // `angle` about `centre`, clipped to the window 0..size; empty when it misses the window.
    std::vector<Vector> polygon(Vector centre, float angle, Vector size) const;

    friend constexpr bool operator==(const Pane &, const Pane &) = default;
};

// A point on the boundary and the normal pointing inside.
struct Plane {
    Vector point;
    Vector normal;
};

// The panes of a split of `count` (at most four; 0 counts as four): one full pane, two or three
// vertical strips, or a two-by-two grid, each inner edge half the gap from its split line.
std::vector<Pane> panes(std::size_t count, Vector size, float gap);

// The part of the polygon on the inner side of the plane (points on the boundary count as inside).
std::vector<Vector> clip(std::span<const Vector> points, const Plane &plane);

// The quadrilateral clipped to the convex polygon, whichever way the polygon winds; edges no longer
// than epsilon are skipped, and a polygon of no points leaves the quad as it is.
std::vector<Vector> clip_convex(const std::array<Vector, 4> &quad, std::span<const Vector> polygon);

// The mean of the points; (0, 0) for none.
Vector centroid(std::span<const Vector> points);

// Inside the polygon (even-odd) and at least `margin` from the line of every edge longer than
// epsilon; false for an empty polygon.
bool inside_by(std::span<const Vector> polygon, Vector point, float margin);

// The farthest point along the ray, up to far_edge, still inside by the margin, found in 24 halvings;
// the origin when no step passes. A zero direction counts as length epsilon.
Vector ray_stop(std::span<const Vector> polygon, Vector origin, Vector direction, float margin);

} // namespace zoomfray::ui::intro::layout
