#pragma once
// The menu list: slanted rows 62 pixels apart under a top that each screen sets, given as a fraction
// of the view height.
#include <cstddef>
#include <optional>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace zoomfray::ui::layout {

struct ListWindow {
    std::size_t first = 0;   // the first visible row
    std::size_t visible = 0; // how many rows show

    friend constexpr bool operator==(ListWindow, ListWindow) = default;
};

// The rows that fit under the top, the cursor kept near the middle.
ListWindow list_window(float top, quadrel::vector::Vector view, std::size_t n, std::size_t cursor);
// Visible row k at rest: 440 by 52, each row above the middle one further right.
Rect list_row(float top, quadrel::vector::Vector view, std::size_t k);
// The row under the point (edges included), as an index into the whole list.
std::optional<std::size_t> list_hit(float top, std::size_t n, std::size_t cursor, quadrel::vector::Vector view,
                                    quadrel::vector::Vector point);

} // namespace zoomfray::ui::layout
