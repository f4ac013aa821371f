#pragma once
// Curve paths of lines, quadratic and cubic Bézier curves and circular arcs, flattened to
// points for a tolerance. All arithmetic is in 32-bit floats.
#include <cstddef>
#include <cstdint>
#include <quadrel/vector.hpp>
#include <variant>
#include <vector>

namespace isobath::path {

using quadrel::vector::Vector;

// One piece of a path. Line, Quad and Cubic start where the previous segment ended (at the
// path's start for the first); an Arc starts at its own first point.
class PathSegment {
public:
    struct Line {
        Vector end{};
        friend constexpr bool operator==(const Line &, const Line &) = default;
    };
    struct Quad {
        Vector control{};
        Vector end{};
        friend constexpr bool operator==(const Quad &, const Quad &) = default;
    };
    struct Cubic {
        Vector control1{};
        Vector control2{};
        Vector end{};
        friend constexpr bool operator==(const Cubic &, const Cubic &) = default;
    };
    // From start_angle to start_angle + sweep, in radians, around centre; the point at angle a
    // is centre + radius · (cos a, sin a).
    struct Arc {
        Vector centre{};
        float radius = 0.0f;
        float start_angle = 0.0f;
        float sweep = 0.0f;
        friend constexpr bool operator==(const Arc &, const Arc &) = default;
    };
    using Kind = std::variant<Line, Quad, Cubic, Arc>;

    // The largest number of steps a segment is flattened into.
    static constexpr std::uint32_t max_subdivisions = 4096;

    PathSegment(Line line) : kind_(line) {}
    PathSegment(Quad quad) : kind_(quad) {}
    PathSegment(Cubic cubic) : kind_(cubic) {}
    PathSegment(Arc arc) : kind_(arc) {}

    const Kind &kind() const { return kind_; }

    // Where the segment ends: its end point, or the arc's point at start_angle + sweep.
    Vector end_point() const;

    // The number of straight steps, 1 to max_subdivisions, that keep within tolerance of
    // the curve when the segment starts at start.
    std::uint32_t subdivisions(Vector start, float tolerance) const;

    // The point at parameter t in [0, 1] when the segment starts at start.
    Vector point_at(Vector start, float t) const;

    friend bool operator==(const PathSegment &, const PathSegment &) = default;

private:
    Kind kind_;
};

struct Path {
    // In drawing order.
    std::vector<PathSegment> segments{};
    Vector start{};
    // The path returns to its start.
    bool closed = false;

    // Appends a Line to end; takes the path by value so calls chain.
    Path line_to(Vector end) const &;
    Path line_to(Vector end) &&;

    // The start point, then each segment sampled at evenly spaced parameters with its exact
    // end point last. Points nearer than 0.0001 to the previous kept point are dropped, and a
    // closed path's last point is dropped when it lies within 0.0001 of the first.
    // The tolerance is raised to at least 0.0001 (a NaN tolerance becomes 0.0001).
    std::vector<Vector> flatten(float tolerance) const;

    // The most points flatten(tolerance) can return, found without building them, so that a
    // reader of untrusted curves can refuse a path before flattening it.
    std::size_t point_bound(float tolerance) const;

    friend bool operator==(const Path &, const Path &) = default;
};

} // namespace isobath::path
