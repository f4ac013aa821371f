/*
 * Lays out a scrolling list whose rows step to the left as they go down. list_window picks the
 * range of entries that fits, list_row places a row by its position on screen, and list_hit
 * combines them to turn a point into an entry index.
 */
#include <zoomfray/ui/layout/list.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::ui::layout {
namespace {

constexpr float row_pitch = 62.0f;
constexpr float row_width = 440.0f;
constexpr float row_height = 52.0f;

} // namespace

ListWindow list_window(float top, quadrel::vector::Vector view, std::size_t n, std::size_t cursor) {
    // At least one row; a huge or non-finite height cannot overflow the count.
    const float rows = std::max((view.y - 60.0f - top * view.y + 10.0f) / row_pitch, 1.0f);
    // The cast happens only when rows is below n, which keeps it in range.
    const std::size_t fit = rows < static_cast<float>(n) ? static_cast<std::size_t>(rows) : n;
    if (fit >= n) {
        return {0, n};
    }
    // Tests before subtracting because the values are unsigned. With n = 10, fit = 5 and cursor =
    // 6 the window starts at 4; near the end it stops at n - fit.
    const std::size_t centred = cursor > fit / 2 ? cursor - fit / 2 : 0;
    return {std::min(n - fit, centred), fit};
}

Rect list_row(float top, quadrel::vector::Vector view, std::size_t k) {
    // Row 3 is centred, and each row sits 6.82 left of the one above.
    const float shift = (3.0f - static_cast<float>(k)) * row_pitch * 0.22f * 0.5f;
    return Rect{view.x / 2.0f - row_width / 2.0f + shift, top * view.y + row_pitch * static_cast<float>(k),
                row_width, row_height};
}

std::optional<std::size_t> list_hit(float top, std::size_t n, std::size_t cursor,
                                    quadrel::vector::Vector view, quadrel::vector::Vector point) {
    const ListWindow window = list_window(top, view, n, cursor);
    for (std::size_t k = 0; k < window.visible; ++k) {
        if (list_row(top, view, k).contains(point)) {
            return window.first + k;
        }
    }
    return std::nullopt;
}

} // namespace zoomfray::ui::layout
