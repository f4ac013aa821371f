/*
 * Works out which part of a canvas can be drawn to and tests boxes against each other. Boxes hold
 * the low x, low y, high x and high y in that order. A pane installs its scissor with
 * exchange_scissor, which hands back the previous one so that the caller can restore it
 * afterwards.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <pictor/canvas.hpp>
#include <zoomfray/world/cull.hpp>

namespace zoomfray::cull {

namespace {

// The scissor of the pane being drawn on this thread; none outside every pane.
thread_local std::optional<Rect> SCISSOR;

} // namespace

Rect reach(const pictor::Canvas &canvas) {
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    if (!SCISSOR) {
        return {0.0f, 0.0f, w, h};
    }
    const Rect &s = *SCISSOR;
    return {std::fmax(s[0], 0.0f), std::fmax(s[1], 0.0f), std::fmin(s[2], w), std::fmin(s[3], h)};
}

Rect around(const std::array<std::array<float, 2>, 4> &points) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first point set both sides; an axis with only NaN stays inside
    // out and overlaps no finite box.
    Rect r{inf, inf, -inf, -inf};
    for (const auto &p : points) {
        if (!std::isnan(p[0])) {
            r[0] = std::min(r[0], p[0]);
            r[2] = std::max(r[2], p[0]);
        }
        if (!std::isnan(p[1])) {
            r[1] = std::min(r[1], p[1]);
            r[3] = std::max(r[3], p[1]);
        }
    }
    return r;
}

bool overlaps(const Rect &p, const Rect &q) {
    // Boxes that merely share an edge count as overlapping.
    return p[0] <= q[2] && q[0] <= p[2] && p[1] <= q[3] && q[1] <= p[3];
}

std::optional<Rect> exchange_scissor(std::optional<Rect> rect) {
    return std::exchange(SCISSOR, rect);
}

} // namespace zoomfray::cull
