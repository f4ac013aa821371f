#pragma once
// Detectors that take a body out of the ground, each giving at most one push (a displacement in
// world units whose direction is the surface normal), and the wall probe beside the body.
// They keep no state and allocate nothing but their results.
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#include <zoomfray/character/state.hpp>
#include <zoomfray/character/terrain.hpp>

namespace zoomfray::character::state {

// Takes a point out of the Solid objects holding it: 0.01 past the nearest edge of the object whose
// boundary is nearest, counting only objects more than 0.05 deep.
std::optional<Vector> escape_from(const terrain::Terrain &terrain, Vector p);

// The convex hull by the monotone chain, collinear points dropped; empty for fewer than two points.
// Sorted by x, then y, with a stable sort that only asks "strictly less", so NaN coordinates
// still give a result.
std::vector<Vector> convex_hull(std::span<const Vector> points);

// Takes ground vertices more than 0.25 inside the hull out of it, through the hull edge nearest the
// shallowest such vertex, to 0.01 outside.
std::optional<Vector> hull_vertex_push(const terrain::Terrain &terrain, std::span<const Vector> hull);

// Takes the body box (four corners, the first and third opposite) out of ground edges by the
// separating axes, skipping edges the body stands on; `grounds` holds the (object, edge) of the
// first body point when it rests on ground.
std::optional<Vector> box_push(const terrain::Terrain &terrain, const std::array<Vector, 4> &corners,
                               std::span<const Vector> points,
                               std::span<const std::pair<std::size_t, std::size_t>> grounds);

// The normal, facing back towards the point, of the nearest wall hit by a cast of `reach` either way
// along `dir` from any of the points, counting hits with |dir·normal| >= threshold.
std::optional<Vector> probe_wall(const terrain::Terrain &terrain, std::span<const Vector> points, Vector dir,
                                 float reach, float threshold);

} // namespace zoomfray::character::state
