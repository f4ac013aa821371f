#pragma once
// The ground edges touching a body's box, nearest first by index order, with their gaps.
#include <array>
#include <cstddef>
#include <vector>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::touch {

using quadrel::vector::Vector;

struct Contact {
    std::size_t object = 0;
    std::size_t edge = 0;
    Vector normal;    // unit, facing the box's centre
    Vector start;     // the edge's first point
    Vector direction; // unit, first to second point
    float length = 0.0f;
    float gap = 0.0f; // the box's lowest corner above the edge line; 0 when it reaches into it
    side::Side side = side::Side::Right;
    bool under_probe = false; // the probe point projects onto the edge
};

// The Solid and Open edges within `reach` of the box (four corners, the first and third opposite)
// that it spans by more than 1 along the edge.
std::vector<Contact> contacts(const terrain::Terrain &terrain, const std::array<Vector, 4> &corners,
                              Vector probe, float reach);

} // namespace zoomfray::character::touch
