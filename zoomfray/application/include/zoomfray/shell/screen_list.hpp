#pragma once
// Where each screen's menu list lies: the top its rows hang from, and the kit's list layout under that
// top. In the kit's layout namespace, beside the layout it feeds.
#include <cstddef>
#include <optional>

#include <quadrel/vector.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/ui/layout/list.hpp>

namespace zoomfray::ui::layout {

// The list's top as a fraction of the view height.
float list_top(shell::Screen screen);

// The kit's list layout under the screen's top.
inline ListWindow list_window(shell::Screen screen, quadrel::vector::Vector view, std::size_t n,
                              std::size_t cursor) {
    return list_window(list_top(screen), view, n, cursor);
}
inline Rect list_row(shell::Screen screen, quadrel::vector::Vector view, std::size_t k) {
    return list_row(list_top(screen), view, k);
}
inline std::optional<std::size_t> list_hit(shell::Screen screen, std::size_t n, std::size_t cursor,
                                           quadrel::vector::Vector view, quadrel::vector::Vector point) {
    return list_hit(list_top(screen), n, cursor, view, point);
}

} // namespace zoomfray::ui::layout
