#pragma once
// The canvas path: drawing verbs with their points, and one cached flattening.
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <pictor/geometry.hpp>
#include <pictor/path/cache.hpp>
#include <pictor/path/verb.hpp>
#include <quadrel/vector.hpp>

namespace pictor::path {

class Path {
public:
    Path() = default;
    // A copy carries the verbs and the flattening; both are plain values.
    Path(const Path &) = default;
    Path &operator=(const Path &) = default;
    Path(Path &&) noexcept = default;
    Path &operator=(Path &&) noexcept = default;

    // Every builder drops the cached flattening, so a changed path is drawn as it now is.
    void move_to(Point p);
    void line_to(Point p);
    void bezier_to(Point c1, Point c2, Point p);
    void quad_to(Point c, Point p);
    void rounded_rect(Point origin, Point size, float radius);
    void ellipse(Point center, Point radii);
    void append(const Path &other);
    // The winding marks and Close, as the outline sink of glyphs uses Close.
    void solid();
    void hole();
    void close();

    // The same builders over quadrel vectors; braced pairs go to the array forms.
    template <std::same_as<quadrel::vector::Vector> V> void move_to(V p) { move_to(Point{p.x, p.y}); }
    template <std::same_as<quadrel::vector::Vector> V> void line_to(V p) { line_to(Point{p.x, p.y}); }
    template <std::same_as<quadrel::vector::Vector> V> void bezier_to(V c1, V c2, V p) {
        bezier_to(Point{c1.x, c1.y}, Point{c2.x, c2.y}, Point{p.x, p.y});
    }
    template <std::same_as<quadrel::vector::Vector> V> void quad_to(V c, V p) {
        quad_to(Point{c.x, c.y}, Point{p.x, p.y});
    }
    template <std::same_as<quadrel::vector::Vector> V> void rounded_rect(V origin, V size, float radius) {
        rounded_rect(Point{origin.x, origin.y}, Point{size.x, size.y}, radius);
    }
    template <std::same_as<quadrel::vector::Vector> V> void ellipse(V center, V radii) {
        ellipse(Point{center.x, center.y}, Point{radii.x, radii.y});
    }

    // Outline sink of the font parser: coordinates in the glyph's units.
    void begin_contour(float x, float y) { move_to(Point{x, y}); }
    void line(float x, float y) { line_to(Point{x, y}); }
    void quadratic(float x1, float y1, float x, float y) { quad_to(Point{x1, y1}, Point{x, y}); }
    void cubic(float x1, float y1, float x2, float y2, float x, float y) {
        bezier_to(Point{x1, y1}, Point{x2, y2}, Point{x, y});
    }
    void end_contour() { close(); }

    // The flattening for this transform: the cached one when the transform's key matches, else a new one.
    // The reference stays valid until the next builder call or cache request.
    cache::PathCache &cache(const geometry::Transform2D &transform, float tessellation_tolerance,
                            float distance_tolerance);

    PathIter iter() const { return PathIter(verbs_, coords_); }
    std::span<const PackedVerb> verbs() const { return verbs_; }
    std::span<const Point> coords() const { return coords_; }
    Point last_pos() const { return last_pos_; }
    bool is_empty() const { return verbs_.empty(); }
    bool has_cache() const { return cache_.has_value(); }

private:
    std::vector<PackedVerb> verbs_;
    std::vector<Point> coords_;
    Point last_pos_{0.0f, 0.0f};
    std::optional<std::pair<std::uint64_t, cache::PathCache>> cache_;
};

namespace sealed {
// The path kinds the canvas fills and strokes.
template <class P>
concept Sealed = requires(P &path, const geometry::Transform2D &t, float tol) {
    { path.cache(t, tol, tol) } -> std::same_as<cache::PathCache &>;
};
} // namespace sealed

} // namespace pictor::path
