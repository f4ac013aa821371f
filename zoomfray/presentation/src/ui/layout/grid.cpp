/*
 * Places cells in rows of four, centred across the view and starting at 27% of its height.
 * Positions, bottom edge and hit test all derive from the same shape, so what is drawn and what is
 * clicked agree for equal view and n.
 */
#include <zoomfray/ui/layout/grid.hpp>

#include <algorithm>

namespace zoomfray::ui::layout {
namespace {

constexpr float gap = 12.0f;

struct GridShape {
    float x0, y0, cw, ch;
};

// Cells are never taller than wide, and more rows make them flatter. A 1280 × 720 view with 8
// cells gives a width of 216 and a height of min(152.4, 216). Zero cells count as one row, which
// avoids dividing by 0.
GridShape shape(quadrel::vector::Vector view, std::size_t n) {
    const float gw = std::min(0.76f * view.x, 900.0f);
    const float cw = (gw - 3.0f * gap) / 4.0f;
    const std::size_t rows = n == 0 ? 1 : (n + 3) / 4;
    const auto r = static_cast<float>(rows);
    const float ch = std::min((0.44f * view.y - (r - 1.0f) * gap) / r, cw);
    return {(view.x - (4.0f * cw + 3.0f * gap)) / 2.0f, 0.27f * view.y, cw, ch};
}

} // namespace

std::vector<Rect> grid(quadrel::vector::Vector view, std::size_t n) {
    const GridShape g = shape(view, n);
    std::vector<Rect> cells;
    cells.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        cells.push_back(Rect{g.x0 + static_cast<float>(i % 4) * (g.cw + gap),
                             g.y0 + static_cast<float>(i / 4) * (g.ch + gap), g.cw, g.ch});
    }
    return cells;
}

float grid_bottom(quadrel::vector::Vector view, std::size_t n) {
    // Without cells back() would be invalid, so the top of the grid is returned.
    if (n == 0) {
        return 0.27f * view.y;
    }
    const Rect last = grid(view, n).back();
    return last.y + last.h;
}

std::optional<std::size_t> grid_hit(quadrel::vector::Vector view, std::size_t n,
                                    quadrel::vector::Vector point) {
    const auto cells = grid(view, n);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace zoomfray::ui::layout
