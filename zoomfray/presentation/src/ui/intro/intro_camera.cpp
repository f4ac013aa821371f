// The intro's framing: close-ups, split panes and the wide view as functions of the clock.
#include <zoomfray/ui/intro/intro.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/live_split.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro {

namespace {

using quadrel::vector::Vector;
namespace motion = transition::motion;

// Negative and non-finite clocks read as 0, so the framing starts from the first close-up.
float reading(float clock) {
    return std::isfinite(clock) ? std::max(clock, 0.0f) : 0.0f;
}

} // namespace

// The centre is the spawn point raised by half of stage.height along the rolled view's up
// direction; at roll 0 that is simply y - height / 2. An index without a spawn falls back to the
// wide centre.
shot::CameraShot MatchIntro::close(std::size_t entrant, float radius) const {
    const Vector p = entrant < stage.spawns.size() ? stage.spawns[entrant] : stage.wide.center;
    const float r = stage.wide.roll;
    return {{p.x - std::sin(r) * stage.height / 2.0f, p.y - std::cos(r) * stage.height / 2.0f}, radius, r};
}

shot::Shot MatchIntro::camera(Vector size) const {
    const float t = reading(clock);
    const float R = stage.wide.radius;
    const float m = motion::segment(t, merge_at, fight_at);
    // The radius factor falls from 1.1 to 1 as the eased m goes from 0 to 1.
    const shot::CameraShot whole{stage.wide.center, R * (1.1f - 0.1f * motion::ease_out(m)), stage.wide.roll};
    if (t < split_at) {
        return shot::Single{close(0, 0.3f * R)};
    }
    if (t >= merged_at) {
        return shot::Single{whole};
    }
    // The panes close as the live split opens backwards: h is how far they have closed.
    const std::size_t count = entrants.empty() ? 1 : std::min(entrants.size(), max_entrants);
    const Vector centre = size * 0.5f;
    const float h = motion::ease_in_out(motion::segment(t, merge_at, merged_at));
    const float q = motion::segment(t, split_at, merge_at);
    const float push = 1.2f * std::max(size.x, size.y) * h;
    // During the split the close-ups creep in from 0.3 R towards 0.246 R (0.3 × 0.82).
    const float near = 0.3f * R * (1.0f - 0.18f * motion::ease_out(q));
    // The last field marks the split as opened while h is 0; draw_shot then leaves out the wide
    // view behind the panes.
    shot::Split split{{}, whole, centre, layout::slant, h <= 0.0f};
    const std::vector<layout::Pane> panes = layout::panes(count, size, 0.012f * size.y);
    for (std::size_t j = 0; j < panes.size(); ++j) {
        const Vector c0 = layout::centroid(panes[j].polygon(centre, layout::slant, size));
        // At h = 1 the anchor is the window centre and the shot equals whole, so the change to
        // Single at merged_at does not jump.
        split.panes.push_back({std::nullopt, j, pushed(panes[j], push), c0 + (centre - c0) * h,
                               blended(close(j, near), whole, h)});
    }
    return split;
}

} // namespace zoomfray::ui::intro
