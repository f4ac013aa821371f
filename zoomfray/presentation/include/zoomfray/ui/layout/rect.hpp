#pragma once
// A screen rectangle in window pixels, y down; the scale of the interface in a large view.
#include <algorithm>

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

// The interface's sizes are laid out for a view 720 pixels high (and at least 1280 wide, the window's
// own size): a larger view draws it scaled up by how many times it holds that view, never below 1, so
// that text and panels keep their share of the picture. A smaller view keeps the sizes as they are.
inline constexpr float reference_height = 720.0f;
inline constexpr float reference_width = 1280.0f;

inline float ui_scale(quadrel::vector::Vector view) {
    const float u = std::min(view.y / reference_height, view.x / reference_width);
    return u > 1.0f ? u : 1.0f; // NaN gives 1
}

// The view the interface lays out in: the view divided by its scale.
inline quadrel::vector::Vector ui_view(quadrel::vector::Vector view) {
    const float u = ui_scale(view);
    return {view.x / u, view.y / u};
}

} // namespace zoomfray::ui::layout
