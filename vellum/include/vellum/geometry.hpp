#pragma once
// Path geometry: commands flattened with a fixed number of segments per curve, and polylines grown
// into outlines (mitred on the inside, rounded on the outside).
#include <cstdint>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>

#include <vellum/command.hpp>

namespace vellum::geometry {

// One flattened subpath.
struct Polyline {
    std::vector<quadrel::vector::Vector> points; // at least one
    bool closed = false;

    bool operator==(const Polyline &) const = default;
};

// The polylines of the commands over the position list, `segments` points per curve (0 counts as 1).
// Commands naming a point past the list are ignored; so are "through" and "curve".
std::vector<Polyline> flatten(std::span<const Command> commands,
                              std::span<const quadrel::vector::Vector> positions, std::uint16_t segments);

// The closed ring around a polyline at `distance`: round corners of `segments` segments (0 counts as
// 1) outside, mitres inside. One point gives a circle, an open polyline a ring with round caps.
std::vector<quadrel::vector::Vector> offset_ring(std::span<const quadrel::vector::Vector> points,
                                                 float distance, std::uint16_t segments, bool closed);

// segments + 1 points from the start angle over the sweep (radians).
std::vector<quadrel::vector::Vector> arc(quadrel::vector::Vector center, float radius, float start,
                                         float sweep, std::uint32_t segments);

} // namespace vellum::geometry
