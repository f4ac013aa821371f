/*
 * Builds the split view used during play, where amount runs from 0 (one shared view) to 1 (fully
 * separate panes). Partly open panes are pushed away from the centre, and their shots and anchors
 * are blended towards the shared view by the same factor. The intro camera uses pushed and blended
 * as well, to close its panes.
 */
#include <zoomfray/ui/intro/live_split.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro {

namespace {

using layout::far_edge;
using quadrel::vector::Vector;

constexpr float gap_share = 0.012f; // of the window height
constexpr float push_share = 1.2f;  // of the longer window side

// d wrapped into [−π, π).
float wrapped(float d) {
    constexpr float pi = std::numbers::pi_v<float>;
    float m = std::fmod(d + pi, 2.0f * pi);
    // fmod keeps the sign of its dividend, so negative remainders move up one turn. For d = 3π/2
    // the remainder is π/2 and the result -π/2.
    if (m < 0.0f) {
        m += 2.0f * pi;
    }
    return m - pi;
}

} // namespace

// Only inner sides move, each towards the pane's own interior; sides at ±far_edge stay put. A pane
// pushed past its width or height collapses to zero size instead of turning inside out.
layout::Pane pushed(layout::Pane p, float push) {
    if (p.left > -far_edge) {
        p.left += push;
    }
    if (p.top > -far_edge) {
        p.top += push;
    }
    if (p.right < far_edge) {
        p.right -= push;
    }
    if (p.bottom < far_edge) {
        p.bottom -= push;
    }
    p.right = std::max(p.right, p.left);
    p.bottom = std::max(p.bottom, p.top);
    return p;
}

// The radius is blended in logarithms, so halfway between 2 and 8 is 4 and the zoom feels even.
// The floor at epsilon keeps the logarithm finite, and the roll takes the shorter way round.
shot::CameraShot blended(const shot::CameraShot &own, const shot::CameraShot &base, float k) {
    const float rs = std::max(own.radius, layout::epsilon);
    const float rb = std::max(base.radius, layout::epsilon);
    return {own.center + (base.center - own.center) * k,
            std::exp(std::log(rs) + k * (std::log(rb) - std::log(rs))),
            own.roll + k * wrapped(base.roll - own.roll)};
}

shot::Shot live_split(Vector size, const shot::CameraShot &base, const std::vector<LiveShot> &shots,
                      float amount) {
    // The negated comparison sends a NaN amount to the single view too.
    if (shots.size() < 2 || !(amount > 0.0f)) {
        return shot::Single{base};
    }
    const float e = transition::motion::ease_in_out(amount);
    const float k = 1.0f - e;
    const Vector centre = size * 0.5f;
    const std::vector<layout::Pane> panes = layout::panes(shots.size(), size, gap_share * size.y);
    const float push = push_share * std::max(size.x, size.y) * k;

    shot::Split split;
    split.base = base;
    split.center = centre;
    split.slant = layout::slant;
    split.opened = k <= 0.0f;
    // The layout has at most four panes, so shots beyond the fourth are not shown.
    const std::size_t count = std::min(panes.size(), shots.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<Vector> polygon = panes[i].polygon(centre, layout::slant, size);
        const Vector c0 = layout::centroid(polygon);
        split.panes.push_back({shots[i].layer, shots[i].fighter, pushed(panes[i], push),
                               c0 + (centre - c0) * k, blended(shots[i].shot, base, k)});
    }
    return split;
}

} // namespace zoomfray::ui::intro
