/*
 * Turns paths of lines, Bézier curves and arcs into points. For each segment a step count is
 * derived from the tolerance, the curve is sampled at evenly spaced parameters, and the exact end
 * point closes the segment and becomes the start of the next, since segments do not store their
 * own start. Three visitors hold the formulas for each kind of segment. point_bound walks the
 * segments as flatten does, so a change to the sampling in one needs the same change in the other.
 */
#include <cmath>
#include <isobath/path.hpp>
#include <limits>
#include <normwise/normwise.hpp>

namespace isobath::path {

namespace {

// Points nearer than this to the last kept point are dropped; also the smallest tolerance.
constexpr float min_distance = 0.0001f;

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// At t = 1 rounding can miss q slightly, one reason why flatten adds end points separately.
Vector lerp(Vector p, Vector q, float t) {
    return p + (q - p) * t;
}

Vector on_circle(const PathSegment::Arc &arc, float angle) {
    return arc.centre + Vector{std::cos(angle), std::sin(angle)} * arc.radius;
}

// raw rounded up, NaN and non-positive counts as 1, capped at the maximum.
std::uint32_t bounded_steps(float raw) {
    const float steps = std::ceil(raw);
    if (!(steps > 0.0f)) {
        return 1;
    }
    // The cap has to be applied while the value is still a float: converting infinity or a value
    // beyond the integer's range is undefined.
    if (steps > static_cast<float>(PathSegment::max_subdivisions)) {
        return PathSegment::max_subdivisions;
    }
    return static_cast<std::uint32_t>(steps);
}

// Gives the unrounded step count; bounded_steps turns it into a usable integer.
struct Subdivisions {
    Vector start;
    float tolerance;

    float operator()(const PathSegment::Line &) const { return 1.0f; }
    float operator()(const PathSegment::Quad &q) const {
        const float d = length(start - q.control * 2.0f + q.end);
        // With n steps the chords stray at most d / (4n²) from the curve; this solves for n. For
        // points (0,0), (1,1), (2,0) and tolerance 0.01, d = 2 and the root of 50 is about 7.07,
        // so 8 steps.
        return std::sqrt(d / (4.0f * tolerance));
    }
    float operator()(const PathSegment::Cubic &c) const {
        const float d1 = length(start - c.control1 * 2.0f + c.control2);
        const float d2 = length(c.control1 - c.control2 * 2.0f + c.end);
        // The larger of the two; a NaN on either side yields the other.
        const float d = std::fmax(d1, d2);
        // The second derivative is at most 6d, which bounds the error by 0.75d / n².
        return std::sqrt(0.75f * d / tolerance);
    }
    float operator()(const PathSegment::Arc &a) const {
        const float r = std::fabs(a.radius);
        // So small an arc is practically a point, and dividing by a zero radius is avoided.
        if (r <= std::numeric_limits<float>::min()) {
            return 1.0f;
        }
        // The largest angle whose chord stays within the tolerance of the circle.
        const float step = 4.0f * std::asin(std::sqrt(std::fmin(tolerance / r, 1.0f) * 0.5f));
        // For radius 1 and tolerance 0.02 the step is 4 · asin(0.1), about 0.4007, so a full
        // circle takes 15.7, rounded up to 16. A tolerance of the radius or more limits the step
        // to half a turn.
        return std::fabs(a.sweep) / step;
    }
};

struct PointAt {
    Vector start;
    float t;

    Vector operator()(const PathSegment::Line &l) const { return start + (l.end - start) * t; }
    Vector operator()(const PathSegment::Quad &q) const {
        const Vector a = lerp(start, q.control, t);
        const Vector b = lerp(q.control, q.end, t);
        return lerp(a, b, t);
    }
    // De Casteljau's scheme: three rounds of interpolation reduce four points to the one on the
    // curve.
    Vector operator()(const PathSegment::Cubic &c) const {
        const Vector a = lerp(start, c.control1, t);
        const Vector b = lerp(c.control1, c.control2, t);
        const Vector e = lerp(c.control2, c.end, t);
        const Vector f = lerp(a, b, t);
        const Vector g = lerp(b, e, t);
        return lerp(f, g, t);
    }
    Vector operator()(const PathSegment::Arc &a) const { return on_circle(a, a.start_angle + t * a.sweep); }
};

struct EndPoint {
    Vector operator()(const PathSegment::Line &l) const { return l.end; }
    Vector operator()(const PathSegment::Quad &q) const { return q.end; }
    Vector operator()(const PathSegment::Cubic &c) const { return c.end; }
    Vector operator()(const PathSegment::Arc &a) const { return on_circle(a, a.start_angle + a.sweep); }
};

// points must not be empty, as back() is read first; flatten seeds it with the path's start.
void append_if_apart(std::vector<Vector> &points, Vector p) {
    // A NaN distance compares false and drops the point too.
    if (normwise::distance(points.back(), p) > min_distance) {
        points.push_back(p);
    }
}

// fmax turns a NaN tolerance into the minimum as well.
float usable_tolerance(float tolerance) {
    return std::fmax(tolerance, min_distance);
}

} // namespace

Vector PathSegment::end_point() const {
    return std::visit(EndPoint{}, kind_);
}

std::uint32_t PathSegment::subdivisions(Vector start, float tolerance) const {
    return bounded_steps(std::visit(Subdivisions{start, tolerance}, kind_));
}

Vector PathSegment::point_at(Vector start, float t) const {
    return std::visit(PointAt{start, t}, kind_);
}

Path Path::line_to(Vector end) const & {
    Path copy = *this;
    copy.segments.emplace_back(PathSegment::Line{end});
    return copy;
}

// Appends in place, so a chain of calls on a temporary does not copy the segments each time.
Path Path::line_to(Vector end) && {
    segments.emplace_back(PathSegment::Line{end});
    return std::move(*this);
}

std::size_t Path::point_bound(float tolerance) const {
    const float tol = usable_tolerance(tolerance);
    std::size_t bound = 1;
    Vector current = start;
    for (const PathSegment &segment : segments) {
        // Each segment offers n samples plus its end point. One line gives 1 + 1 + 1 = 3, though
        // flatten drops the sample that repeats the start.
        bound += std::size_t{segment.subdivisions(current, tol)} + 1;
        current = segment.end_point();
    }
    return bound;
}

std::vector<Vector> Path::flatten(float tolerance) const {
    const float tol = usable_tolerance(tolerance);

    std::vector<Vector> points{start};
    Vector current = start;
    for (const PathSegment &segment : segments) {
        const std::uint32_t n = segment.subdivisions(current, tol);
        const Vector end = segment.end_point();
        // The sample at j = 0 usually repeats the last point and is dropped. For an arc that
        // begins elsewhere it is kept, which joins the arc to the path by a straight step.
        for (std::uint32_t j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n);
            append_if_apart(points, segment.point_at(current, t));
        }
        append_if_apart(points, end);
        // Taken from the exact end even if that point was just dropped, so small gaps do not build
        // up.
        current = end;
    }
    // Without the size check a closed path of a single point would match itself and come back
    // empty.
    if (closed && points.size() >= 2 && normwise::distance(points.back(), points.front()) <= min_distance) {
        points.pop_back();
    }
    return points;
}

} // namespace isobath::path
