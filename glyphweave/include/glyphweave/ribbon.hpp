#pragma once
// Ribbon outlines around a centre line with a half-width per point, and a bead travelling along one.
#include <array>
#include <cstddef>
#include <span>

#include <quadrel/vector.hpp>

namespace glyphweave::ribbon {

using quadrel::vector::Vector;

// One side forward, the other back: 2n points for n = min(points, half-widths, room / 2); 0 when n < 2.
std::size_t ring(std::span<const Vector> centre, std::span<const float> half_widths, std::span<Vector> out);

inline constexpr std::size_t PULSE_POINTS = 18;
// The outline of a bead at `phase` (0..1) along the line; always 18 points.
std::size_t pulse_ring(std::span<const Vector> centre, float phase, float width,
                       std::array<Vector, PULSE_POINTS> &out);

// The point at fraction t of the list, spread by point index; (0, 0) for no points.
Vector point_along(std::span<const Vector> centre, float t);

} // namespace glyphweave::ribbon
