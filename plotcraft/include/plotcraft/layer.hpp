#pragma once
// Layered point objects: the ground polygons and lines of a world, generic over per-object options.
#include <quadrel/vector.hpp>
#include <vector>

namespace plotcraft {

// The points of one object in order (a body's outline or a line's course) and its options.
template <class Options> struct PointObject {
    std::vector<quadrel::vector::Vector> points;
    Options options{};

    friend bool operator==(const PointObject &, const PointObject &) = default;
};

// The objects of one layer, in drawing order.
template <class Options> struct Layer {
    std::vector<PointObject<Options>> objects;

    friend bool operator==(const Layer &, const Layer &) = default;
};

} // namespace plotcraft
