// Path appenders shared by the batch and by effect drawing.
#include <glyphweave/draw.hpp>

#include <cmath>

#include <glyphweave/particles.hpp>

namespace glyphweave::draw {

namespace {

Vector placed(Vector p, Vector centre, float size) {
    return {std::fma(p.x, size, centre.x), std::fma(p.y, size, centre.y)};
}

// The sum is taken in double, where two large floats cannot overflow to infinity.
Vector midpoint(Vector a, Vector b) {
    return {static_cast<float>((static_cast<double>(a.x) + static_cast<double>(b.x)) * 0.5),
            static_cast<float>((static_cast<double>(a.y) + static_cast<double>(b.y)) * 0.5)};
}

} // namespace

// Adds one closed subpath and fills nothing, so many shapes can share a path and a single fill. An
// empty list leaves the path as it was.
void append_polygon(pictor::path::Path &path, std::span<const Vector> points) {
    if (points.empty()) {
        return;
    }
    path.move_to(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to(points[i]);
    }
    path.close();
}

void append_polygon(pictor::path::Path &path, std::span<const Vector> points, Vector centre, float size) {
    if (points.empty()) {
        return;
    }
    path.move_to(placed(points[0], centre, size));
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to(placed(points[i], centre, size));
    }
    path.close();
}

// Uses the points as control points: the curve touches the middle of each edge and rounds off the
// corners. Neighbouring pieces meet along the same edge, so the joins have no kink. For the square
// (0,0), (2,0), (2,2), (0,2) it starts at (0,1) and bends round (0,0) to (1,0).
void append_smooth(pictor::path::Path &path, std::span<const Vector> points) {
    const std::size_t n = points.size();
    if (n == 0) {
        return;
    }
    path.move_to(midpoint(points[n - 1], points[0]));
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo makes the last piece end at the midpoint where the path began.
        path.quad_to(points[i], midpoint(points[i], points[(i + 1) % n]));
    }
    path.close();
}

void append_arc(pictor::path::Path &path, Vector centre, float size, const arc::Arc &arc) {
    // The arc's outlines are in unit space and are placed here; each dash becomes its own subpath.
    arc.outlines([&](std::span<const Vector> outline) { append_polygon(path, outline, centre, size); });
}

void append_mark(pictor::path::Path &path, const shape::Mark &mark, Vector centre, float size, float angle,
                 std::vector<Vector> &outline) {
    // The negated comparison also drops a NaN size.
    if (!(size > 0.0f)) {
        return;
    }
    if (mark.is_circle()) {
        path.ellipse(centre, Vector{size, size});
        return;
    }
    // The outline already comes out at `centre` and `size`, so it goes to the overload that does
    // no placing.
    mark.outline(centre, size, angle, outline);
    append_polygon(path, outline);
}

void append_motes(pictor::path::Path &dim, pictor::path::Path &bright, const Place &place,
                  std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto mote = particles::mote(place.seed, i, place.time);
        const float radius = mote.size * place.size;
        if (!(radius > 0.0f)) {
            continue;
        }
        (mote.bright ? bright : dim)
            .ellipse(placed(mote.offset, place.centre, place.size), Vector{radius, radius});
    }
}

void append_emblem(pictor::path::Path &path, Vector centre, float size, const emblem::Emblem &emblem,
                   float progress) {
    // The emblem applies centre and size itself; placing its outlines again would scale them
    // twice.
    emblem.outlines(centre, size, progress,
                    [&](std::span<const Vector> outline) { append_polygon(path, outline); });
}

} // namespace glyphweave::draw
