#pragma once
// Tapered strokes (a centre line and a half-width profile turned into one closed outline), traces
// of a leading part of a line, and the outlines of small marks. Every function clears the list it
// writes and reuses its storage.
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include <glyphweave/fn_ref.hpp>
#include <quadrel/vector.hpp>

namespace glyphweave::shape {

using quadrel::vector::Vector;

// Maps a position t in 0..1 along a line to the distance of each side of its outline.
using HalfWidth = FnRef<float(float)>;

// The outline of the polyline: the left side from start to end, then the right side back, 2n points
// for n samples (n = points + 1 when closed). Fewer than two points give nothing.
void stroke(std::span<const Vector> points, bool closed, HalfWidth half_width, std::vector<Vector> &out);

// The leading part of the polyline whose length is min(progress, 1) of the whole (with the closing
// segment when closed); false, with nothing written, for a progress not above 0 or fewer than two points.
bool trace(std::span<const Vector> points, bool closed, float progress, std::vector<Vector> &out);

// v at unit length, or the fallback when its length is 0, infinite or NaN.
Vector unit_or(Vector v, Vector fallback);

// The shape of one small mark; its outline starts straight up and runs clockwise on screen.
class Mark {
public:
    struct Circle {};
    struct Polygon {
        std::uint32_t sides = 3;
    };
    struct Star {
        std::uint32_t points = 5;
        float inner = 0.5f; // inner radius as a fraction of the outer
    };
    struct Diamond {};
    struct RoundedSquare {
        float roundness = 0.0f; // 0 a square, 1 a circle
    };
    using Kind = std::variant<Circle, Polygon, Star, Diamond, RoundedSquare>;

    constexpr Mark(Kind kind) : kind_(kind) {} // NOLINT: a variant of marks is a mark

    static constexpr Mark circle() { return Mark(Kind(Circle{})); }
    static constexpr Mark polygon(std::uint32_t sides) { return Mark(Kind(Polygon{sides})); }
    static constexpr Mark star(std::uint32_t points, float inner) { return Mark(Kind(Star{points, inner})); }
    static constexpr Mark diamond() { return Mark(Kind(Diamond{})); }
    static constexpr Mark rounded_square(float roundness) { return Mark(Kind(RoundedSquare{roundness})); }

    const Kind &kind() const { return kind_; }
    bool is_circle() const { return std::holds_alternative<Circle>(kind_); }

    // Clears `out` and writes the vertices around `centre`, `size` the radius through the outer
    // vertices, turned by `angle` radians.
    void outline(Vector centre, float size, float angle, std::vector<Vector> &out) const;

private:
    Kind kind_;
};

} // namespace glyphweave::shape
