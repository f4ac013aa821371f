#pragma once
// A path flattened under one transform into contours, expanded into fill triangles and strips.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <pictor/geometry.hpp>
#include <pictor/path/verb.hpp>
#include <pictor/render_target.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::path::cache {

using PointFlags = std::uint8_t;
namespace point_flags {
inline constexpr PointFlags CORNER = 1;
inline constexpr PointFlags LEFT = 2;
inline constexpr PointFlags BEVEL = 4;
inline constexpr PointFlags INNERBEVEL = 8;
} // namespace point_flags

// One flattened point in device units, with its direction to the next point and its extrusion.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float len = 0.0f;
    float dmx = 0.0f;
    float dmy = 0.0f;
    PointFlags flags = 0;
};

enum class Convexity : std::uint8_t { Concave = 0, Convex = 1, Unknown = 2 };

struct Bounds {
    float minx = 1'000'000.0f;
    float miny = 1'000'000.0f;
    float maxx = -1'000'000.0f;
    float maxy = -1'000'000.0f;

    static constexpr Bounds empty() { return {}; }
    // A NaN coordinate leaves a bound unchanged.
    void widen(float x, float y);
    friend bool operator==(const Bounds &, const Bounds &) = default;
};

// What working out the joins makes of one contour.
struct JoinOutcome {
    std::size_t bevel = 0;
    Convexity convexity = Convexity::Unknown;
};

struct Contour {
    // Start and end (exclusive) indices into the cache's points.
    std::size_t start = 0;
    std::size_t end = 0;
    bool closed = false;
    std::size_t bevel = 0;
    std::optional<Solidity> solidity;
    std::vector<renderer::Vertex> fill;   // triangle list
    std::vector<renderer::Vertex> stroke; // triangle strip
    Convexity convexity = Convexity::Unknown;
    // bevel and convexity as the kept joins of the points (first) and of their reversed copy (second)
    // left them, put back when those joins are reused.
    std::array<JoinOutcome, 2> kept_joins{};

    std::size_t point_count() const { return end > start ? end - start : 0; }
    // ½ Σ (x(i) − x(i−1)) · (y(i) + y(i−1)); positive when counter-clockwise on screen (y down).
    static float polygon_area(std::span<const Point> points);
};

// (previous, current) for each point of one contour in order, the first point's previous being the last.
class PointPairsIter {
public:
    explicit PointPairsIter(std::span<const Point> points) : points_(points) {}
    struct Pair {
        const Point &p0;
        const Point &p1;
    };
    std::optional<Pair> next() {
        if (at_ >= points_.size()) {
            return std::nullopt;
        }
        const Point &previous = points_[at_ == 0 ? points_.size() - 1 : at_ - 1];
        return Pair{previous, points_[at_++]};
    }

private:
    std::span<const Point> points_;
    std::size_t at_ = 0;
};

// A kept path's fill and stroke work out some things once and reuse them while the points stay as they
// are: the sign of the area, the joins and a fill's reversed copy of the points. The member functions that
// change the points or the contours drop them; changing the points or contours in place, past those, must
// be followed by forget_kept().
class PathCache {
public:
    std::vector<Contour> contours;
    std::vector<Point> points;
    Bounds bounds;

    // Flattened, finalised and bounded.
    static PathCache new_3d(PathIter verbs, const geometry::Transform2D &transform,
                            float tessellation_tolerance, float distance_tolerance);
    static PathCache new_3d(std::span<const Verb> verbs, const geometry::Transform2D &transform,
                            float tessellation_tolerance, float distance_tolerance);
    // Flattened only: not finalised, bounds empty.
    static PathCache flattened(std::span<const Verb> verbs, const geometry::Transform2D &transform,
                               float tessellation_tolerance, float distance_tolerance);

    void add_contour();
    // A point not finite in both coordinates is dropped; coordinates beyond ±1e15 are held there.
    void add_point(float x, float y, PointFlags flags, float distance_tolerance);
    void tesselate_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                          int depth, PointFlags flags, float tessellation_tolerance,
                          float distance_tolerance);
    void finalize(float distance_tolerance);
    void forget_kept() { kept_ = 0; }

    void calculate_joins(float half_width, LineJoin join, float miter_limit);
    void expand_fill(float fringe_width, LineJoin join, float miter_limit);
    void expand_stroke(float half_width, float fringe_width, LineCap start_cap, LineCap end_cap,
                       LineJoin join, float miter_limit, float tessellation_tolerance);
    // The same expansions written straight into a frame's vertex list, as the canvas would copy them
    // there: the fill gives every contour's triangles, then every contour's fringe strip joined into one
    // run, and answers where the strips begin; the stroke gives one run of joined strips. The contours'
    // own lists are left empty. The fill may leave the points' join fields as they were and use scratch
    // (its content means nothing afterwards) for a reversed copy of the points, until the cache keeps
    // its own.
    std::size_t append_fill(std::vector<renderer::Vertex> &out, std::vector<Point> &scratch,
                            float fringe_width, LineJoin join, float miter_limit);
    void append_stroke(std::vector<renderer::Vertex> &out, float half_width, float fringe_width,
                       LineCap start_cap, LineCap end_cap, LineJoin join, float miter_limit,
                       float tessellation_tolerance);

    // (x, y, w, h) when the fill is one axis-aligned rectangle.
    std::optional<geometry::Rect> path_fill_is_rect() const;
    void translate(float tx, float ty);
    void transform_into(const geometry::Transform2D &transform, float distance_tolerance,
                        PathCache &target) const;
    // One open contour per visible dash; none when the lengths make no pattern.
    std::optional<PathCache> dashed(std::span<const float> lengths, float offset, float scale) const;
    // The same into a target whose storage is reused; false (the target then means nothing) when there
    // is no pattern.
    bool dashed_into(std::span<const float> lengths, float offset, float scale, PathCache &target) const;

private:
    // The settings the joins are worked out for.
    struct JoinKey {
        float width = 0.0f;
        LineJoin join = LineJoin::Miter;
        float miter_limit = 0.0f;
        friend bool operator==(const JoinKey &, const JoinKey &) = default;
    };
    // Bits of kept_: what is known and kept.
    enum Kept : std::uint8_t {
        AREA_KNOWN = 1,
        AREA_NEGATIVE = 2,
        JOINS = 4,
        REVERSED_ONCE = 8,
        REVERSED = 16,
        REVERSED_JOINS = 32,
    };

    void add_packed(PackedVerb verb, path::Point a, path::Point b, path::Point c,
                    const geometry::Transform2D &transform, float tessellation_tolerance,
                    float distance_tolerance);
    void add_verb(const Verb &verb, const geometry::Transform2D &transform, float tessellation_tolerance,
                  float distance_tolerance);
    // Whether a fringed fill is made with the unmarked contours reversed (their area sum is negative).
    bool fill_needs_reversal(float fringe_width);
    // The points as a reversed fill runs on them: in scratch the first time, kept from the second time on,
    // so that a path drawn once keeps nothing.
    std::vector<Point> &reversed_points(std::vector<Point> &scratch);
    void compute_joins(float half_width, LineJoin join, float miter_limit);
    // The joins for key on the points in place, reused when the kept bit says they were worked out for
    // key before; slot says where the contours keep their outcome. A kept bit of 0 keeps nothing.
    void joins_for(const JoinKey &key, std::uint8_t kept_bit, std::size_t slot);
    void reverse_unoriented_contours();
    // The points with the unmarked contours reversed, as reverse_unoriented_contours leaves them, in
    // one pass: a reversed segment's direction is the negated direction of the segment it was.
    void reversed_into(std::vector<Point> &target) const;
    void measure_contour(const Contour &contour);

    std::uint8_t kept_ = 0;
    JoinKey joins_key_;
    JoinKey reversed_joins_key_;
    std::vector<Point> reversed_;
};

// The half-turn count of round caps and joins is held at this, so a huge width cannot explode the strip.
inline constexpr std::uint32_t max_round_segments = 256;

// Appends the vertices of a bevel join at p1 (the point after p0).
void bevel_join(std::vector<renderer::Vertex> &out, const Point &p0, const Point &p1, float lw, float rw,
                float lu, float ru);
// Appends an end cap at p along d with offset s.
void butt_cap_end(std::vector<renderer::Vertex> &out, const Point &p, float dx, float dy, float w, float s,
                  float aa, float u0, float u1);

} // namespace pictor::path::cache

namespace pictor::canvas::path {
// Appends a strip to the strips of one run that began at run_start, bridging with degenerate triangles
// so that the new strip starts on an even position and keeps its facing.
void extend_strip(std::vector<renderer::Vertex> &list, std::size_t run_start,
                  std::span<const renderer::Vertex> strip);
} // namespace pictor::canvas::path
