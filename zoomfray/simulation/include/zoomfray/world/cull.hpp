#pragma once
// The part of the canvas drawing can reach: the whole target, or a split pane's rectangle.
#include <array>
#include <optional>
#include <utility>

namespace pictor {
class Canvas;
}

namespace zoomfray::cull {

// Minimum x, minimum y, maximum x, maximum y in canvas pixels (y down).
using Rect = std::array<float, 4>;

// (0, 0, width, height) of the canvas's current target; inside `within`, the scissor rectangle
// clipped to the target.
Rect reach(const pictor::Canvas &canvas);

// The bounding box of four points; coordinates that are not a number are skipped.
Rect around(const std::array<std::array<float, 2>, 4> &points);

// Whether two rectangles overlap on both axes; touching edges count.
bool overlaps(const Rect &p, const Rect &q);

// Replaces this thread's scissor rectangle and answers the one it held.
std::optional<Rect> exchange_scissor(std::optional<Rect> rect);

// Runs the step with this thread's scissor set to the rectangle and puts the previous one back.
template <class Step> decltype(auto) within(const Rect &rect, Step &&step) {
    struct Restore {
        std::optional<Rect> previous;
        ~Restore() { exchange_scissor(previous); }
    } restore{exchange_scissor(rect)};
    return std::forward<Step>(step)();
}

} // namespace zoomfray::cull
