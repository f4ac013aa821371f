#pragma once
// The rectangle type of the versus rules that a world's arena data stores.
#include <quadrel/vector.hpp>

namespace zoomfray::versus::arena {

// A closed range: both ends included.
struct Range {
    float start = 0.0f;
    float end = 0.0f;

    friend bool operator==(const Range &, const Range &) = default;
};

// An axis-aligned rectangle; y.start is the top, since y points down.
struct Bounds {
    Range x;
    Range y;

    // x within the closed range x and y within the closed range y; any NaN makes it false.
    bool contains(quadrel::vector::Vector point) const {
        return x.start <= point.x && point.x <= x.end && y.start <= point.y && point.y <= y.end;
    }

    friend bool operator==(const Bounds &, const Bounds &) = default;
};

} // namespace zoomfray::versus::arena
