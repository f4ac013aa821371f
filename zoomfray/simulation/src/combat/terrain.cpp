// Segment tests, the even-odd inside test and the walkable-surface search of the combat terrain.
#include <zoomfray/combat/terrain.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zoomfray::combat::terrain {

using world::ground::GroundKind;

namespace {

// Calls visit(segment) for each edge, object by object; stops and returns true at the first visit
// that returns true.
template <class Visit> bool any_segment(std::span<const GroundObject> objects, Visit &&visit) {
    for (const GroundObject &object : objects) {
        const auto &points = object.points;
        const std::size_t n = points.size();
        // A single point has no edge.
        if (n < 2) {
            continue;
        }
        for (std::size_t k = 0; k + 1 < n; ++k) {
            if (visit(Segment{points[k], points[k + 1]})) {
                return true;
            }
        }
        // Only Solid outlines are closed; other kinds stay open chains. With two points the
        // closing edge would repeat the first one backwards, hence the minimum of three.
        if (object.options.kind == GroundKind::Solid && n >= 3 && visit(Segment{points[n - 1], points[0]})) {
            return true;
        }
    }
    return false;
}

// Counts the edges crossed by a ray from the point towards +x; an odd count means inside. The
// object must have at least one point because of back(), which solid() checks first.
bool inside(const GroundObject &object, Vector point) {
    const auto &points = object.points;
    bool in = false;
    Vector a = points.back();
    for (const Vector b : points) {
        // A vertex level with the point counts as not above it, so a corner shared by two edges is
        // not counted twice, and horizontal edges are skipped, which keeps the divisor below from
        // being zero. For the square (0,0) (4,0) (4,4) (0,4) and the point (1,2), only the edge at
        // x = 4 lies to the right: one flip, inside.
        if ((a.y > point.y) != (b.y > point.y)) {
            const float x = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (x > point.x) {
                in = !in;
            }
        }
        a = b;
    }
    return in;
}

// The IEEE total order: -0 before +0 (surface heights are never NaN here).
bool total_less(float a, float b) {
    // Negative floats grow in magnitude as their bits grow, so their lower 31 bits are inverted to
    // reverse that order. -0 becomes key -1 and +0 becomes key 0.
    const auto key = [](float f) {
        const auto bits = std::bit_cast<std::int32_t>(f);
        return bits < 0 ? bits ^ INT32_MAX : bits;
    };
    return key(a) < key(b);
}

} // namespace

std::vector<Segment> segments(std::span<const GroundObject> objects) {
    std::vector<Segment> out;
    any_segment(objects, [&](Segment s) {
        out.push_back(s);
        return false;
    });
    return out;
}

// Solves a.start + t·r = b.start + u·s with cross products; touching at an end point counts. For
// (0,0)-(4,0) and (1,-1)-(1,1), d is 8, t is 0.25 and u is 0.5, so they meet.
bool intersects(Segment a, Segment b) {
    const Vector r = a.end - a.start;
    const Vector s = b.end - b.start;
    const float d = r.x * s.y - r.y * s.x;
    // Parallel segments, including ones that overlap on the same line, and segments of zero length
    // are reported as not meeting.
    if (std::fabs(d) < 1e-6f) {
        return false;
    }
    const Vector e = b.start - a.start;
    const float t = (e.x * s.y - e.y * s.x) / d;
    const float u = (e.x * r.y - e.y * r.x) / d;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool blocked(std::span<const GroundObject> objects, Vector from, Vector to) {
    const Segment path{from, to};
    return any_segment(objects, [&](Segment s) { return intersects(s, path); });
}

bool solid(std::span<const GroundObject> objects, Vector point) {
    for (const GroundObject &object : objects) {
        if (object.options.kind == GroundKind::Solid && !object.points.empty() && inside(object, point)) {
            return true;
        }
    }
    return false;
}

std::vector<Segment> Field::local_segments() const {
    std::vector<Segment> out;
    any_segment(objects, [&](Segment s) {
        out.push_back({frame.local(s.start), frame.local(s.end)});
        return false;
    });
    return out;
}

// The path is already in the frame's local coordinates, so each edge is converted to match it.
bool Field::blocked(Vector from, Vector to) const {
    const Segment path{from, to};
    return any_segment(objects, [&](Segment s) {
        return intersects({frame.local(s.start), frame.local(s.end)}, path);
    });
}

// Works the other way round from blocked(): the one point goes to world coordinates and the
// objects stay as they are.
bool Field::solid(Vector point) const {
    return terrain::solid(objects, frame.world(point));
}

// Finds the smallest local y at x among the edges that qualify, with top and bottom both
// inclusive; nullopt if there is none.
std::optional<float> Field::surface_between(float x, float top, float bottom) const {
    std::optional<float> best;
    any_segment(objects, [&](Segment s) {
        Vector left = frame.local(s.start);
        Vector right = frame.local(s.end);
        // Ordering the ends by x makes the range test independent of the direction in which the
        // edge was drawn.
        if (right.x < left.x) {
            std::swap(left, right);
        }
        const float width = right.x - left.x;
        // The minimum width also keeps the slope division away from zero.
        if (width < 0.5f || x < left.x || x > right.x) {
            return false;
        }
        const float slope = (right.y - left.y) / width;
        // A slope of exactly 2, such as 20 down over 10 across, still passes.
        if (std::fabs(slope) > 2.0f) {
            return false;
        }
        const float y = std::fma(x - left.x, slope, left.y);
        if (top <= y && y <= bottom && (!best || total_less(y, *best))) {
            best = y;
        }
        return false;
    });
    return best;
}

} // namespace zoomfray::combat::terrain
