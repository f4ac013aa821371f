/*
 * Cuts the window into slanted panes and answers geometric questions about the polygons they make.
 * Panes are rectangles in a frame centred on the split and turned by the slant; Pane::polygon
 * turns one into window coordinates and clips it to the window. Half-plane clipping in clip
 * carries both that step and clip_convex, while inside_by is the test that ray_stop bisects on.
 * Coordinates have y pointing down, which decides what the sign of doubled_area means.
 */
#include <zoomfray/ui/intro/layout.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoomfray::ui::intro::layout {

namespace {

float dot(Vector p, Vector q) {
    return p.x * q.x + p.y * q.y;
}

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Twice the signed area: positive when the polygon winds clockwise on screen (y down).
float doubled_area(std::span<const Vector> polygon) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector p = polygon[i];
        const Vector q = polygon[(i + 1) % polygon.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

} // namespace

// Sides at ±far_edge are the open outer ones, and pushed relies on that value to tell them from
// the inner sides. Counts above 4 get the four-pane layout, and so does 0 through the default
// case.
std::vector<Pane> panes(std::size_t count, Vector size, float gap) {
    const float h = gap / 2.0f;
    // Three columns split at ±a sixth of the width, so the middle one takes a third. With a width
    // of 1200 and a gap of 12 it runs from -194 to 194.
    const float s = size.x / 6.0f;
    constexpr float f = far_edge;
    switch (std::min<std::size_t>(count, 4)) {
    case 1:
        return {Pane{-f, f, -f, f}};
    case 2:
        return {Pane{-f, -h, -f, f}, Pane{h, f, -f, f}};
    case 3:
        return {Pane{-f, -s - h, -f, f}, Pane{-s + h, s - h, -f, f}, Pane{s + h, f, -f, f}};
    default:
        return {Pane{-f, -h, -f, -h}, Pane{h, f, -f, -h}, Pane{-f, -h, h, f}, Pane{h, f, h, f}};
    }
}

std::vector<Vector> Pane::polygon(Vector centre, float angle, Vector size) const {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    auto corner = [&](float u, float v) {
        return Vector{centre.x + u * c - v * s, centre.y + u * s + v * c};
    };
    std::vector<Vector> points{corner(left, top), corner(right, top), corner(right, bottom),
                               corner(left, bottom)};
    // Each plane lies on one window border with its normal pointing inwards, so clip keeps the
    // window's side.
    for (const Plane &plane : {Plane{{0.0f, 0.0f}, {1.0f, 0.0f}}, Plane{{size.x, 0.0f}, {-1.0f, 0.0f}},
                               Plane{{0.0f, 0.0f}, {0.0f, 1.0f}}, Plane{{0.0f, size.y}, {0.0f, -1.0f}}}) {
        points = clip(points, plane);
    }
    return points;
}

// Keeps the part on the side the normal points to, points on the plane included. Every edge emits
// its start if kept, then its crossing point, so the winding order survives. Empty input gives
// empty output.
std::vector<Vector> clip(std::span<const Vector> points, const Plane &plane) {
    std::vector<Vector> out;
    if (points.empty()) {
        return out;
    }
    out.reserve(points.size() + 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector start = points[(i + points.size() - 1) % points.size()];
        const Vector end = points[i];
        const float ds = dot(start - plane.point, plane.normal);
        const float de = dot(end - plane.point, plane.normal);
        if (ds >= 0.0f) {
            out.push_back(start);
        }
        if ((ds >= 0.0f) != (de >= 0.0f)) {
            // The two distances lie on different sides of the plane, so the divisor is not zero.
            // With ds = 3 and de = -1 the crossing sits at t = 0.75.
            const float t = ds / (ds - de);
            out.push_back(start + (end - start) * t);
        }
    }
    return out;
}

// Cuts the quad by each edge of the polygon in turn, which gives the intersection only if the
// polygon is convex. Either winding works, because sg turns the normals inwards. An empty polygon
// leaves the quad whole.
std::vector<Vector> clip_convex(const std::array<Vector, 4> &quad, std::span<const Vector> polygon) {
    std::vector<Vector> current(quad.begin(), quad.end());
    const float sg = doubled_area(polygon) < 0.0f ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < polygon.size() && !current.empty(); ++i) {
        const Vector from = polygon[(i + polygon.size() - 1) % polygon.size()];
        const Vector d = polygon[i] - from;
        const float len = length(d);
        // Repeated points have no direction to build a normal from; the negated test also skips a
        // NaN length.
        if (!(len > epsilon)) {
            continue;
        }
        current = clip(current, Plane{from, Vector{-d.y, d.x} * (sg / len)});
    }
    return current;
}

// The mean of the vertices, not the centre of area; an empty polygon gives the origin.
Vector centroid(std::span<const Vector> points) {
    if (points.empty()) {
        return {0.0f, 0.0f};
    }
    Vector sum{0.0f, 0.0f};
    for (const Vector p : points) {
        sum += p;
    }
    return sum / static_cast<float>(points.size());
}

// First an even-odd crossing test, then the distance to the nearest edge line, which must be at
// least margin.
bool inside_by(std::span<const Vector> polygon, Vector point, float margin) {
    bool inside = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector a = polygon[(i + polygon.size() - 1) % polygon.size()];
        const Vector b = polygon[i];
        // The half-open comparison counts a shared vertex once and passes over horizontal edges,
        // so the division below has a non-zero divisor.
        if ((a.y > point.y) != (b.y > point.y)) {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) {
                inside = !inside;
            }
        }
    }
    if (!inside) {
        return false;
    }
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector a = polygon[(i + polygon.size() - 1) % polygon.size()];
        const Vector d = polygon[i] - a;
        const float len = length(d);
        if (len > epsilon) {
            nearest = std::min(nearest, std::fabs((point.y - a.y) * d.x - (point.x - a.x) * d.y) / len);
        }
    }
    return margin <= nearest;
}

// Bisects for the farthest point along the ray that is still inside by margin. The valid stretch
// has to start at the origin and be unbroken, as in a convex polygon; if no probe passes, the
// origin comes back.
Vector ray_stop(std::span<const Vector> polygon, Vector origin, Vector direction, float margin) {
    const Vector unit = direction / std::max(length(direction), epsilon);
    float lo = 0.0f;
    float hi = far_edge;
    for (int step = 0; step < 24; ++step) {
        const auto mid = static_cast<float>((static_cast<double>(lo) + static_cast<double>(hi)) / 2.0);
        if (inside_by(polygon, origin + unit * mid, margin)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return origin + unit * lo;
}

} // namespace zoomfray::ui::intro::layout
