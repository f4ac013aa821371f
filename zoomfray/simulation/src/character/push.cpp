// Pushes out of solid ground, out of the body's hull and box, and the wall probe.
#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/push.hpp>

namespace zoomfray::character::state {

namespace {

using normwise::dot;
using terrain::Bounds;
using terrain::Terrain;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}
// Positive when b is turned from a in the sense that leads from +x to +y; the hull code relies on
// this sign.
float cross(Vector a, Vector b) {
    return a.x * b.y - a.y * b.x;
}

// The nearest point of segment a → b to p, or none for a zero-length segment.
std::optional<Vector> closest_on_segment(Vector a, Vector b, Vector p) {
    const Vector e = b - a;
    const float squared = dot(e, e);
    if (squared <= 0.0f) {
        return std::nullopt;
    }
    const float t = std::fmin(std::fmax(dot(p - a, e) / squared, 0.0f), 1.0f);
    return a + e * t;
}

// By x, then y; values that do not compare count as equal.
bool before(Vector a, Vector b) {
    if (a.x < b.x) {
        return true;
    }
    if (b.x < a.x) {
        return false;
    }
    return a.y < b.y;
}

struct Range {
    float min;
    float max;
};

template <std::size_t N> Range project(const std::array<Vector, N> &points, Vector axis) {
    Range r{dot(points[0], axis), dot(points[0], axis)};
    for (std::size_t i = 1; i < N; ++i) {
        const float v = dot(points[i], axis);
        r.min = std::fmin(r.min, v);
        r.max = std::fmax(r.max, v);
    }
    return r;
}

} // namespace

// For each ground object around p the nearest edge point is found, and the object with the
// shortest way out decides. Where objects overlap, the push therefore clears the nearest one and
// may leave p inside another.
std::optional<Vector> escape_from(const Terrain &terrain, Vector p) {
    std::optional<Vector> best;
    float best_distance = 0.0f;
    for (const terrain::GroundItem &item : terrain.containing(p)) {
        const auto &points = item.ground->points;
        std::optional<Vector> nearest;
        float distance = 0.0f;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const auto q = closest_on_segment(points[k], points[terrain::edge_end(*item.ground, k)], p);
            if (!q) {
                continue;
            }
            const float d = normwise::distance(p, *q);
            if (!nearest || d < distance) {
                nearest = q;
                distance = d;
            }
        }
        // Up to 0.05 deep is tolerated, which also keeps the division below away from zero. A
        // depth of 0.2 gives a push of 0.21, ending 0.01 past the edge.
        if (nearest && distance > 0.05f && (!best || distance < best_distance)) {
            best = (*nearest - p) / distance * (distance + 0.01f);
            best_distance = distance;
        }
    }
    return best;
}

// Builds the hull as two monotone chains over the sorted points, dropping duplicates and points on
// a straight line. The result winds so that cross() is positive towards the inside, an order
// hull_vertex_push depends on. Fewer than two points give an empty hull.
std::vector<Vector> convex_hull(std::span<const Vector> points) {
    std::vector<Vector> sorted(points.begin(), points.end());
    // An insertion sort stays within the vector even if NaN makes the order inconsistent, which
    // std::sort does not promise.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(sorted[j], sorted[j - 1]); --j) {
            std::swap(sorted[j], sorted[j - 1]);
        }
    }
    if (sorted.size() < 2) {
        return {};
    }
    std::vector<Vector> hull;
    hull.reserve(sorted.size() + 1);
    const auto chain = [&](auto first, auto last) {
        // base keeps the second chain from popping points that belong to the first.
        const std::size_t base = hull.size();
        for (auto it = first; it != last; ++it) {
            while (hull.size() >= base + 2 &&
                   cross(hull.back() - hull[hull.size() - 2], *it - hull[hull.size() - 2]) <= 0.0f) {
                hull.pop_back();
            }
            hull.push_back(*it);
        }
        // The end of one chain is the start of the other, so it is dropped here to appear once.
        hull.pop_back();
    };
    chain(sorted.begin(), sorted.end());
    chain(sorted.rbegin(), sorted.rend());
    return hull;
}

// Finds ground corners that poke into the body. The hull edge nearest to a corner gives its depth,
// and the body moves against that edge's outward normal so that the corner leaves through it.
// Among several corners the shallowest decides.
std::optional<Vector> hull_vertex_push(const Terrain &terrain, std::span<const Vector> hull) {
    if (hull.size() <= 2) {
        return std::nullopt;
    }
    Bounds box;
    for (const Vector p : hull) {
        box = box.with(p);
    }
    std::optional<Vector> best;
    float best_depth = 0.0f;
    for (const terrain::VertexItem &item : terrain.vertices_near(box)) {
        const Vector v = item.ground->points[item.vertex];
        std::optional<float> depth;
        Vector outward;
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const Vector a = hull[i];
            const Vector e = hull[(i + 1) % hull.size()] - a;
            const float l = length(e);
            if (l <= 0.0f) {
                continue;
            }
            const float inside = cross(e, v - a) / l;
            // A corner outside the hull has a negative distance to some edge, so the smallest
            // value fails the depth test below.
            if (!depth || inside < *depth) {
                depth = inside;
                outward = Vector{e.y, -e.x} / l;
            }
        }
        // A corner 0.4 deep gives a push of 0.41, while 0.25 or less is left alone.
        if (depth && *depth > 0.25f && (!best || *depth < best_depth)) {
            best = -outward * (*depth + 0.01f);
            best_depth = *depth;
        }
    }
    return best;
}

// Separating axis test of the box against each nearby segment, on the segment's normal and the two
// side directions of the box. The axis of least overlap gives a segment's push; across segments
// the longest push wins, unlike in hull_vertex_push. The corners must run around the box in order,
// as the sides come from neighbours and the centre from corners 0 and 2.
std::optional<Vector> box_push(const Terrain &terrain, const std::array<Vector, 4> &corners,
                               std::span<const Vector> points,
                               std::span<const std::pair<std::size_t, std::size_t>> grounds) {
    Bounds query;
    for (const Vector c : corners) {
        query = query.with(c);
    }
    // A side of no length becomes a zero axis instead of a division by zero; its overlap is then
    // zero and so is the push.
    const auto unit = [](Vector v) { return v / std::fmax(length(v), tiny); };
    const Vector a1 = unit(corners[1] - corners[0]);
    const Vector a2 = unit(corners[2] - corners[1]);
    const Vector centre = (corners[0] + corners[2]) * 0.5f;
    std::optional<Vector> best;
    float best_length = 0.0f;
    for (const terrain::VertexItem &item : terrain.segments_near(query.widened(0.25f))) {
        const Vector a = item.ground->points[item.vertex];
        const Vector b = item.ground->points[terrain::edge_end(*item.ground, item.vertex)];
        const float l = length(b - a);
        if (l <= tiny) {
            continue;
        }
        const Vector u = (b - a) / l;
        const Vector m{u.y, -u.x};
        std::optional<Vector> push;
        float depth = 0.0f;
        bool separated = false;
        for (const Vector axis : {m, a1, a2}) {
            const Range box = project(corners, axis);
            const Range edge = project(std::array<Vector, 2>{a, b}, axis);
            // A gap on one axis is enough to show that box and segment do not touch.
            if (box.max < edge.min || edge.max < box.min) {
                separated = true;
                break;
            }
            const float c = dot(centre, axis);
            float d = 0.0f;
            float direction = 1.0f;
            if (edge.min == edge.max) {
                // The box goes to the side of the edge's value where its centre lies.
                if (c >= edge.min) {
                    // With the box from 2 to 6 and the edge at 3, the centre 4 lies above, so d is
                    // 1 and the box moves to 3 to 7.
                    d = edge.min - box.min;
                } else {
                    d = box.max - edge.min;
                    direction = -1.0f;
                }
            } else if ((edge.min + edge.max) * 0.5f < c) {
                d = edge.max - box.min; // away from the edge's midpoint
            } else {
                d = box.max - edge.min;
                direction = -1.0f;
            }
            // The strict comparison lets the earlier axis win a tie, so the segment's normal has
            // precedence.
            if (!push || d < depth) {
                push = axis * (d * direction);
                depth = d;
            }
        }
        if (separated || !push) {
            continue;
        }
        const bool stood_on =
            std::find(grounds.begin(), grounds.end(), std::pair{item.object, item.vertex}) != grounds.end();
        // The absolute value accepts either winding of the ground, within 45 degrees of the second
        // side direction.
        const bool floor_like = std::fabs(dot(m, a2)) >= 0.70710677f;
        // A segment stood on, or a floor-like one while there are grounds or the push is under 1,
        // gives way to the body's points: if one of them projects strictly between the segment's
        // ends, the box does not push. Without points the push stands.
        const bool point_test = stood_on || (floor_like && (!grounds.empty() || length(*push) < 1.0f));
        if (point_test && l * l > tiny && !points.empty()) {
            bool inside = false;
            for (const Vector p : points) {
                // k runs from 0 at a to 1 at b: on a segment of length 10, a point 4 along gives
                // 0.4 and counts, one 12 along gives 1.2 and does not.
                const float k = dot(p - a, b - a) / (l * l);
                inside = inside || (0.0f < k && k < 1.0f);
            }
            if (inside) {
                continue;
            }
        }
        const float pushed = length(*push);
        if (pushed > 0.25f && (!best || pushed > best_length)) {
            best = push;
            best_length = pushed;
        }
    }
    return best;
}

// Casts from each point both ways along dir and returns the normal of the nearest surface that
// faces dir closely enough for threshold, or none.
std::optional<Vector> probe_wall(const Terrain &terrain, std::span<const Vector> points, Vector dir,
                                 float reach, float threshold) {
    std::optional<Vector> best;
    float best_s = 0.0f;
    for (const Vector p : points) {
        for (const float sign : {-1.0f, 1.0f}) {
            const Vector to = p + dir * (reach * sign);
            const auto hit = ground_intersection(terrain, p, to, std::nullopt, std::nullopt,
                                                 Bounds::of(p).with(to).widened(0.25f));
            if (!hit) {
                continue;
            }
            const terrain::Segment edge = *terrain.edge(hit->object, hit->edge);
            const Vector e = edge.b - edge.a;
            const Vector r = surface_normal(e / std::fmax(length(e), tiny), hit->side);
            // A cast from a point lying on a Solid object's edge also crosses that edge on its way out;
            // a normal facing into the ground is no surface beside the body.
            if (terrain.solid_at(p + (to - p) * hit->s + r * 0.01f)) {
                continue;
            }
            // All casts have the same reach, so the smaller fraction s is also the shorter
            // distance. The absolute value takes walls on both sides.
            if (std::fabs(dot(dir, r)) >= threshold && (!best || hit->s < best_s)) {
                best = r;
                best_s = hit->s;
            }
        }
    }
    return best;
}

} // namespace zoomfray::character::state
