#pragma once
// Layered line figures that draw themselves in as a progress runs from 0 to 1, each layer starting
// when the one before it is half done.
#include <cstdint>
#include <span>
#include <vector>

#include <glyphweave/fn_ref.hpp>
#include <quadrel/vector.hpp>

namespace glyphweave::emblem {

using quadrel::vector::Vector;

enum class FigureKind : std::uint32_t { Ring = 0, Polygon = 1, Star = 2, Petals = 3, Spokes = 4 };

// One layer. Constant tables store these six fields in this order.
struct Figure {
    std::uint32_t kind = 0;  // a FigureKind
    std::uint32_t count = 0; // sides, star points, petals or spokes (not read by a ring)
    float ratio = 0.0f;      // star: inner radius; petals: greatest width; spokes: inner end (of the radius)
    float radius = 1.0f;     // outer radius, times the emblem's size
    float angle = 0.0f;      // radians
    float width = 0.05f;     // line width, times the emblem's size

    // Hands the receiver each unit-radius centre line with its closed flag.
    void lines(FnRef<void(std::span<const Vector>, bool)> receiver) const;
};

// The progress of layer `index` of `count` for the emblem's progress.
float layer_progress(float progress, std::uint32_t index, std::uint32_t count);

struct Emblem {
    std::span<const Figure> figures; // layer i is figure i

    // Each placed (possibly traced) centre line with its closed flag and its half line width.
    void centre_lines(Vector centre, float size, float progress,
                      FnRef<void(std::span<const Vector>, bool, float)> receiver) const;
    // Each finished outline polygon, layer by layer, line by line.
    void outlines(Vector centre, float size, float progress, FnRef<void(std::span<const Vector>)> sink) const;
};

} // namespace glyphweave::emblem
