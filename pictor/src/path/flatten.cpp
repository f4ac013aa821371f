// Flattening, finalisation, translation and re-transforming of path caches.
#include <pictor/path/cache.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <variant>

namespace pictor::path::cache {

namespace {

// Keeps squared distances finite in single precision: two held coordinates differ by at most 2e15,
// so dx * dx + dy * dy reaches about 8e30, far below the float maximum near 3.4e38.
constexpr float coordinate_limit = 1e15f;

// Holds a coordinate within ±1e15 (infinities included); NaN stays NaN.
float hold(float v) {
    if (v > coordinate_limit) {
        return coordinate_limit;
    }
    if (v < -coordinate_limit) {
        return -coordinate_limit;
    }
    return v;
}

// The length of (dx, dy): the sum of squares in double precision, its root rounded once to single. For
// finite values (all the flattening makes) this is exactly what the C library's hypotf answers here,
// without the call.
float length_of(float dx, float dy) {
    // hypot gives infinity when either side is infinite, even if the other is NaN, which the plain
    // sum of squares would turn into NaN.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return std::hypot(dx, dy);
    }
    // Widened before multiplying, so the squares of two floats are exact in double and cannot
    // overflow.
    const double x = dx;
    const double y = dy;
    return static_cast<float>(std::sqrt(x * x + y * y));
}

// (a + b) / 2 rounded once. Halving is exact, and rounding commutes with it wherever the sum
// neither overflows nor the half falls below the normal range where the sum was inexact, which
// cannot happen for the coordinates of a flattening (held within ±1e15): so the sum and the half in
// single precision give the same value as working in double, without the conversions.
float midpoint(float a, float b) {
    return (a + b) * 0.5f;
}

} // namespace

// The tests are independent rather than chained with else, so a single point can set both the
// minimum and the maximum of an axis. A NaN coordinate fails the comparisons and leaves the box as
// it was.
void Bounds::widen(float x, float y) {
    if (x < minx) {
        minx = x;
    }
    if (x > maxx) {
        maxx = x;
    }
    if (y < miny) {
        miny = y;
    }
    if (y > maxy) {
        maxy = y;
    }
}

// Signed area by summing the trapezoids between each edge and the x axis; the sign tells the
// winding. For (0,0), (0,1), (1,1), (1,0) only the edge to (1,1) contributes, (1 - 0) * (1 + 1) =
// 2, giving +1. The same points in reverse give -1. finalize relies on this sign.
float Contour::polygon_area(std::span<const Point> points) {
    if (points.empty()) {
        return 0.0f;
    }
    float area = 0.0f;
    // Starting from the last point makes the first step count the closing edge.
    const Point *prev = &points.back();
    for (const Point &p : points) {
        area += (p.x - prev->x) * (p.y + prev->y);
        prev = &p;
    }
    return area * 0.5f;
}

// The one place where verbs become points, shared by the packed and the variant routes. MoveTo and
// LineTo read only a; BezierTo reads a and b as control points and c as the end. Points are mapped
// before flattening, so both tolerances apply to transformed coordinates, not to those of the
// path.
[[gnu::always_inline]] inline void PathCache::add_packed(PackedVerb verb, path::Point a, path::Point b,
                                                         path::Point c, const geometry::Transform2D &t,
                                                         float tessellation_tolerance,
                                                         float distance_tolerance) {
    auto map = [&](const path::Point &p) {
        const auto m = t.transform_point(p[0], p[1]);
        // An infinite result becomes a finite limit here, while NaN passes through and is dropped
        // later by add_point.
        return std::array<float, 2>{hold(m.x), hold(m.y)};
    };
    switch (verb) {
    case PackedVerb::MoveTo: {
        const auto p = map(a);
        add_contour();
        add_point(p[0], p[1], point_flags::CORNER, distance_tolerance);
        break;
    }
    case PackedVerb::LineTo: {
        if (contours.empty()) {
            return;
        }
        const auto p = map(a);
        add_point(p[0], p[1], point_flags::CORNER, distance_tolerance);
        break;
    }
    case PackedVerb::BezierTo: {
        // Tests points rather than contours because the curve starts from the last stored point,
        // which must exist before back() is called.
        if (points.empty()) {
            return;
        }
        // This start is already transformed, so it must not go through map again.
        const float sx = points.back().x;
        const float sy = points.back().y;
        const auto c1 = map(a);
        const auto c2 = map(b);
        const auto p = map(c);
        tesselate_bezier(sx, sy, c1[0], c1[1], c2[0], c2[1], p[0], p[1], 0, point_flags::CORNER,
                         tessellation_tolerance, distance_tolerance);
        break;
    }
    // Solid, Hole and Close act on the latest contour. Here the solidity is only recorded, a later
    // one replacing an earlier one; finalize does any reversing, once the points are complete.
    case PackedVerb::Solid:
        if (!contours.empty()) {
            contours.back().solidity = Solidity::Solid;
        }
        break;
    case PackedVerb::Hole:
        if (!contours.empty()) {
            contours.back().solidity = Solidity::Hole;
        }
        break;
    case PackedVerb::Close:
        if (!contours.empty()) {
            // Only a flag: no closing point is added, since measure_contour wraps the last segment
            // back to the start.
            contours.back().closed = true;
        }
        break;
    }
}

PathCache PathCache::new_3d(PathIter verbs, const geometry::Transform2D &transform,
                            float tessellation_tolerance, float distance_tolerance) {
    PathCache cache;
    cache.points.reserve(verbs.remaining_points() + 1);
    verbs.walk([&](PackedVerb verb, path::Point a, path::Point b, path::Point c) {
        cache.add_packed(verb, a, b, c, transform, tessellation_tolerance, distance_tolerance);
    });
    // Must come after the whole walk, because a solidity or close verb can follow the points it
    // applies to.
    cache.finalize(distance_tolerance);
    return cache;
}

PathCache PathCache::new_3d(std::span<const Verb> verbs, const geometry::Transform2D &transform,
                            float tessellation_tolerance, float distance_tolerance) {
    PathCache cache = flattened(verbs, transform, tessellation_tolerance, distance_tolerance);
    cache.finalize(distance_tolerance);
    return cache;
}

// Stops before finalize: segment directions and lengths, bounds and winding are not yet worked
// out, so a caller that needs them has to call finalize itself.
PathCache PathCache::flattened(std::span<const Verb> verbs, const geometry::Transform2D &transform,
                               float tessellation_tolerance, float distance_tolerance) {
    PathCache cache;
    for (const Verb &verb : verbs) {
        cache.add_verb(verb, transform, tessellation_tolerance, distance_tolerance);
    }
    return cache;
}

void PathCache::add_verb(const Verb &verb, const geometry::Transform2D &t, float tessellation_tolerance,
                         float distance_tolerance) {
    // Fills the argument slots that add_packed does not read for the given verb.
    const path::Point none{0.0f, 0.0f};
    if (const auto *move = std::get_if<verb::MoveTo>(&verb)) {
        add_packed(PackedVerb::MoveTo, move->p, none, none, t, tessellation_tolerance, distance_tolerance);
    } else if (const auto *line = std::get_if<verb::LineTo>(&verb)) {
        add_packed(PackedVerb::LineTo, line->p, none, none, t, tessellation_tolerance, distance_tolerance);
    } else if (const auto *curve = std::get_if<verb::BezierTo>(&verb)) {
        add_packed(PackedVerb::BezierTo, curve->c1, curve->c2, curve->p, t, tessellation_tolerance,
                   distance_tolerance);
    } else if (std::holds_alternative<verb::Solid>(verb)) {
        add_packed(PackedVerb::Solid, none, none, none, t, tessellation_tolerance, distance_tolerance);
    } else if (std::holds_alternative<verb::Hole>(verb)) {
        add_packed(PackedVerb::Hole, none, none, none, t, tessellation_tolerance, distance_tolerance);
    } else if (std::holds_alternative<verb::Close>(verb)) {
        add_packed(PackedVerb::Close, none, none, none, t, tessellation_tolerance, distance_tolerance);
    }
}

// Opens an empty range at the end of the points. As add_point appends only to the last contour,
// ranges built this way follow one another without overlapping.
void PathCache::add_contour() {
    forget_kept();
    Contour contour;
    contour.start = points.size();
    contour.end = points.size();
    contours.push_back(std::move(contour));
}

// Appends to the latest contour, or merges into its last point when the two are closer than the
// distance tolerance. Without a contour, or with a NaN or infinite coordinate, nothing is stored.
[[gnu::flatten]] void PathCache::add_point(float x, float y, PointFlags flags, float distance_tolerance) {
    if (contours.empty() || !std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    forget_kept();
    x = hold(x);
    y = hold(y);
    Contour &contour = contours.back();
    // Compares only within the same contour, so a new contour may begin exactly where the previous
    // one ended.
    if (contour.end > contour.start && contour.end <= points.size()) {
        Point &last = points[contour.end - 1];
        const float dx = x - last.x;
        const float dy = y - last.y;
        // The comparison is strict: with a tolerance of 0, even identical points are kept apart.
        if (dx * dx + dy * dy < distance_tolerance * distance_tolerance) {
            // The earlier position stays, but the flags are joined, so a corner merged into a
            // smooth point remains a corner.
            last.flags |= flags;
            return;
        }
    }
    Point p;
    p.x = x;
    p.y = y;
    p.flags = flags;
    points.push_back(p);
    contour.end = points.size();
}

// Flattens a cubic by halving it until each piece is nearly straight. Each accepted piece adds
// only its end point; its start is already stored, by the caller or by the piece before it.
void PathCache::tesselate_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                 float y4, int depth, PointFlags flags, float tessellation_tolerance,
                                 float distance_tolerance) {
    // Depths 0 to 10 do work, so one curve yields at most 2^10 = 1024 points and the recursion
    // ends even when the flatness test keeps failing.
    if (depth > 10) {
        return;
    }
    const float dx = x4 - x1;
    const float dy = y4 - y1;
    // The cross products d2 and d3 are the distances of the control points from the chord, times
    // the chord length. Both sides of the test below thus carry the squared chord length, and it
    // asks whether the squared sum of the distances is under the tolerance, with no root or
    // division. For a chord from (0,0) to (10,0) and both controls at height 1, spread is 20; with
    // tolerance 0.25, 25 > 400 fails and the curve is split.
    const float d2 = (x2 - x4) * dy - (y2 - y4) * dx;
    const float d3 = (x3 - x4) * dy - (y3 - y4) * dx;
    const float spread = std::fabs(d2) + std::fabs(d3);
    // Being strict, this also fails for a zero chord, so a loop that ends where it starts is split
    // instead of collapsing to one point.
    if (tessellation_tolerance * (dx * dx + dy * dy) > spread * spread) {
        add_point(x4, y4, flags, distance_tolerance);
        return;
    }
    // De Casteljau's construction at the middle: (x1234, y1234) lies on the curve and is shared by
    // both halves.
    const float x12 = midpoint(x1, x2), y12 = midpoint(y1, y2);
    const float x23 = midpoint(x2, x3), y23 = midpoint(y2, y3);
    const float x34 = midpoint(x3, x4), y34 = midpoint(y3, y4);
    const float x123 = midpoint(x12, x23), y123 = midpoint(y12, y23);
    const float x234 = midpoint(x23, x34), y234 = midpoint(y23, y34);
    const float x1234 = midpoint(x123, x234), y1234 = midpoint(y123, y234);
    // The first half goes first because points are appended in drawing order. It gets flags 0, as
    // the joint inside a curve is no corner; the caller's flags go to the true end point with the
    // second half.
    tesselate_bezier(x1, y1, x12, y12, x123, y123, x1234, y1234, depth + 1, 0, tessellation_tolerance,
                     distance_tolerance);
    tesselate_bezier(x1234, y1234, x234, y234, x34, y34, x4, y4, depth + 1, flags, tessellation_tolerance,
                     distance_tolerance);
}

// Stores in each point the direction and length of the segment to the next one, wrapping from the
// last to the first. From (0,0) to (3,4) this gives length 5 and direction (0.6, 0.8). The range
// must lie within points.
void PathCache::measure_contour(const Contour &contour) {
    for (std::size_t i = contour.start; i < contour.end; ++i) {
        Point &p = points[i];
        const Point &next = points[i + 1 < contour.end ? i + 1 : contour.start];
        // Computed in locals and stored once: storing and reloading the fields stalls.
        const float dx = next.x - p.x;
        const float dy = next.y - p.y;
        const float len = length_of(dx, dy);
        // Avoids dividing by zero or nearly zero; such a short segment keeps its raw difference as
        // direction.
        const bool unit = len > 0.000001f;
        p.dx = unit ? dx / len : dx;
        p.dy = unit ? dy / len : dy;
        p.len = len;
    }
}

// Turns raw contours into usable ones: drops a repeated end point, fixes the winding, measures the
// segments, widens the bounds and removes contours with fewer than two points. Bounds are only
// widened, not reset, so old extents stay unless the caller clears them first. Points of removed
// contours stay in the vector, outside the remaining ranges.
void PathCache::finalize(float distance_tolerance) {
    forget_kept();
    const float tolerance2 = distance_tolerance * distance_tolerance;
    std::size_t kept = 0;
    for (std::size_t ci = 0; ci < contours.size(); ++ci) {
        Contour &contour = contours[ci];
        if (contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        const Point &first = points[contour.start];
        const Point &last = points[contour.end - 1];
        const float dx = last.x - first.x;
        const float dy = last.y - first.y;
        // An end point lying on the start would make a zero-length closing segment. For (0,0),
        // (0,1), (1,1), (1,0), (0,0) the fifth point leaves the range and the contour counts as
        // closed, even without a Close verb.
        if (dx * dx + dy * dy < tolerance2) {
            contour.end -= 1;
            contour.closed = true;
        }
        if (contour.end - contour.start < 2 || contour.end < contour.start) {
            continue;
        }
        const auto range = std::span(points).subspan(contour.start, contour.end - contour.start);
        // Solid contours end up with non-negative area and holes with non-positive area; those
        // without a solidity keep the order they were drawn in.
        if (contour.solidity) {
            const float area = Contour::polygon_area(range);
            if ((contour.solidity == Solidity::Solid && area < 0.0f) ||
                (contour.solidity == Solidity::Hole && area > 0.0f)) {
                std::reverse(range.begin(), range.end());
            }
        }
        // Has to follow the reversal, since direction and length describe the segment to the next
        // point in order.
        measure_contour(contour);
        for (const Point &p : range) {
            bounds.widen(p.x, p.y);
        }
        // Moves surviving contours down over dropped ones, keeping their order; the test avoids
        // moving a contour onto itself.
        if (kept != ci) {
            contours[kept] = std::move(contour);
        }
        ++kept;
    }
    contours.resize(kept);
}

// Flips the contours that have no explicit solidity and leaves the others alone. Lengths must
// already be measured, because they are reused here.
void PathCache::reverse_unoriented_contours() {
    forget_kept();
    for (const Contour &contour : contours) {
        if (contour.solidity || contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        // Reversed, each point's segment runs back to its old predecessor, whose length it takes: the
        // length is the same both ways, so only the directions are measured again.
        const float last_len = points[contour.end - 1].len;
        // Runs downwards so that each step reads a length not yet overwritten. For A, B, C with
        // lengths AB, BC, CA the shift gives CA, AB, BC; after reversing, C holds BC, B holds AB
        // and A holds CA, each the length to its new successor.
        for (std::size_t i = contour.end - 1; i > contour.start; --i) {
            points[i].len = points[i - 1].len;
        }
        points[contour.start].len = last_len;
        std::reverse(points.begin() + static_cast<std::ptrdiff_t>(contour.start),
                     points.begin() + static_cast<std::ptrdiff_t>(contour.end));
        for (std::size_t i = contour.start; i < contour.end; ++i) {
            Point &p = points[i];
            const Point &next = points[i + 1 < contour.end ? i + 1 : contour.start];
            // Computed in locals and stored once: storing and reloading the fields stalls.
            const float dx = next.x - p.x;
            const float dy = next.y - p.y;
            const float len = p.len;
            const bool unit = len > 0.000001f;
            p.dx = unit ? dx / len : dx;
            p.dy = unit ? dy / len : dy;
        }
    }
}

// Writes to target the points that reverse_unoriented_contours would produce, leaving this cache
// unchanged. target must not be this cache's own points, since it is written while they are read.
void PathCache::reversed_into(std::vector<Point> &target) const {
    // Contours that share points (flattening never makes them) reverse one after the other.
    std::size_t end = 0;
    for (const Contour &contour : contours) {
        // Also true when contours are not in ascending order, which the single forward pass below
        // depends on; the fallback works on a full copy.
        if (contour.start < end) {
            PathCache copy;
            copy.contours = contours;
            copy.points = points;
            copy.reverse_unoriented_contours();
            target = std::move(copy.points);
            return;
        }
        end = std::max(end, contour.end);
    }
    target.resize(points.size());
    // What no reversed contour covers is copied as it is.
    std::size_t copied = 0;
    auto copy_up_to = [&](std::size_t to) {
        std::copy(points.begin() + std::ptrdiff_t(copied), points.begin() + std::ptrdiff_t(to),
                  target.begin() + std::ptrdiff_t(copied));
        copied = to;
    };
    for (const Contour &contour : contours) {
        // A skipped contour does not advance copied, so its points go over unchanged with the next
        // copy_up_to.
        if (contour.solidity || contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        copy_up_to(contour.start);
        // Steps over the range that the loop below fills in reverse.
        copied = contour.end;
        // Reversed, point k is old point n-1-k and its segment runs to old point n-2-k: that segment
        // backwards, with the same length and the direction negated. 0 - d rather than -d: a segment
        // measured afresh between equal coordinates gives +0, never -0.
        const std::size_t n = contour.end - contour.start;
        const Point *from = points.data() + contour.start;
        Point *to = target.data() + contour.start;
        for (std::size_t k = 0; k < n; ++k) {
            const Point &p = from[n - 1 - k];
            // For n = 3, the new points take positions 2, 1, 0 and segments 1, 0, 2: the last one
            // wraps round and takes the old closing segment.
            const Point &segment = from[k + 1 < n ? n - 2 - k : n - 1];
            Point &q = to[k];
            q.x = p.x;
            q.y = p.y;
            q.z = p.z;
            q.flags = p.flags;
            q.dmx = p.dmx;
            q.dmy = p.dmy;
            q.dx = 0.0f - segment.dx;
            q.dy = 0.0f - segment.dy;
            q.len = segment.len;
        }
    }
    copy_up_to(points.size());
}

// Recognises a fill of two triangles that share the diagonal v0 to v2 and form an axis-aligned
// rectangle. With v0 (0,0), v1 (0,2), v2 (3,2) and v5 (3,0) the result is 0, 0, 3, 2. Comparisons
// are exact, so a slight rotation gives nullopt. The sizes are differences from v0 and turn
// negative when v0 is not the lowest corner.
std::optional<geometry::Rect> PathCache::path_fill_is_rect() const {
    if (contours.size() != 1 || contours[0].fill.size() != 6) {
        return std::nullopt;
    }
    const auto &v = contours[0].fill;
    if (!(v[3] == v[0]) || !(v[4] == v[2])) {
        return std::nullopt;
    }
    if (v[1].x != v[0].x || v[2].y != v[1].y || v[5].x != v[2].x || v[5].y != v[0].y) {
        return std::nullopt;
    }
    return geometry::Rect{v[0].x, v[0].y, v[5].x - v[0].x, v[1].y - v[0].y};
}

// Moves the points, the bounds and the generated vertices together, so the fill and stroke need
// not be built again. Directions and lengths do not change under a shift and are left alone.
void PathCache::translate(float tx, float ty) {
    forget_kept();
    for (Contour &contour : contours) {
        for (auto *list : {&contour.fill, &contour.stroke}) {
            for (renderer::Vertex &vertex : *list) {
                vertex.x += tx;
                vertex.y += ty;
            }
        }
    }
    for (Point &p : points) {
        p.x += tx;
        p.y += ty;
    }
    bounds.minx += tx;
    bounds.maxx += tx;
    bounds.miny += ty;
    bounds.maxy += ty;
}

// Rebuilds target from this cache's points under t, reusing target's storage. target must be a
// different object, since its points are cleared before the source is read. The fill and stroke
// lists of reused contours are not touched here.
void PathCache::transform_into(const geometry::Transform2D &t, float distance_tolerance,
                               PathCache &target) const {
    if (target.contours.size() > contours.size()) {
        target.contours.resize(contours.size());
    }
    target.points.clear();
    for (std::size_t ci = 0; ci < contours.size(); ++ci) {
        const Contour &source = contours[ci];
        if (ci == target.contours.size()) {
            target.contours.emplace_back();
        }
        Contour &contour = target.contours[ci];
        contour.closed = source.closed;
        contour.solidity = source.solidity;
        // Bevel count and convexity belong to target's former shape and must not carry over.
        contour.bevel = 0;
        contour.convexity = Convexity::Unknown;
        // Points that map to NaN are left out and the range shrinks with them.
        contour.start = target.points.size();
        // Limits a range that reaches past the stored points; if nothing is left, the contour
        // stays empty and finalize removes it.
        const std::size_t end = std::min(source.end, points.size());
        for (std::size_t i = source.start; i < end; ++i) {
            const Point &p = points[i];
            const auto m = t.transform_point(p.x, p.y);
            if (std::isnan(m.x) || std::isnan(m.y)) {
                continue;
            }
            // Direction and length are not copied, because the transform can change them; finalize
            // measures them again.
            Point mapped;
            mapped.x = hold(m.x);
            mapped.y = hold(m.y);
            mapped.z = p.z;
            mapped.flags = p.flags;
            target.points.push_back(mapped);
        }
        contour.end = target.points.size();
    }
    // Needed before finalize, which only widens the bounds and would otherwise keep the extents of
    // the former shape.
    target.bounds = Bounds::empty();
    // Also restores the winding: a mirroring transform flips the sign of the area, so a solid
    // contour with area 1 arrives with -1 and is reversed.
    target.finalize(distance_tolerance);
}

} // namespace pictor::path::cache
