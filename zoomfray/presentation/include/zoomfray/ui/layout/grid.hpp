#pragma once
// The fighter grid: four columns of cells, square unless the rows do not fit in 44 % of the height.
#include <cstddef>
#include <optional>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace zoomfray::ui::layout {

// The n cells in a view of view.x by view.y pixels.
std::vector<Rect> grid(quadrel::vector::Vector view, std::size_t n);
// The bottom of the last cell; 0.27 of the height without cells.
float grid_bottom(quadrel::vector::Vector view, std::size_t n);
// The first cell holding the point.
std::optional<std::size_t> grid_hit(quadrel::vector::Vector view, std::size_t n,
                                    quadrel::vector::Vector point);

} // namespace zoomfray::ui::layout
