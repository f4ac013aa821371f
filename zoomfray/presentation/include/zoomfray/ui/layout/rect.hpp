#pragma once
// A screen rectangle in window pixels, y down.
#include <quadrel/vector.hpp>

namespace zoomfray::ui::layout {

struct Rect {
    float x = 0.0f; // left
    float y = 0.0f; // top
    float w = 0.0f;
    float h = 0.0f;

    // The edges belong to the rectangle.
    constexpr bool contains(quadrel::vector::Vector p) const {
        return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h;
    }

    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

} // namespace zoomfray::ui::layout
