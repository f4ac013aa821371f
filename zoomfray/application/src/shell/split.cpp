// Opening, closing and easing the split view, and its pane cameras.
#include <algorithm>
#include <limits>
#include <zoomfray/shell/split.hpp>
#include <zoomfray/ui/intro/live_split.hpp>

namespace zoomfray::shell::split {

namespace {

using versus::battle::Fighter;
using versus::battle::Match;

constexpr float tiny = 1.1920929e-7f;
constexpr float base_extent = 192.0f;
// Below 1, so fighters count as spread out before they reach the edges of the view.
constexpr float inner = 0.85f;      // the share of the view the spread is measured against
constexpr float head = 32.0f;       // the point above a fighter that must stay in view
constexpr float ease_time = 0.35f;  // seconds from closed to open and back
constexpr float close_delay = 0.8f; // seconds below close_threshold before closing
constexpr float perspective = 0.5f;

bool in_play(const Fighter &f) {
    return f.standing.fighting() || f.standing.hovering();
}

// The lower bound keeps the divisions by this value finite when the view has a zero side.
float shorter(Vector view) {
    return std::max(std::min(view.x, view.y), tiny);
}

// Copies the main camera's position, rotation and layer but not its height, which the callers set
// themselves.
void shadow(camera::Camera &pane, const camera::Camera &main) {
    pane.translation = main.translation;
    pane.rotor = main.rotor;
    pane.layer = main.layer;
}

std::vector<camera::Framed> framed(const Fighter &f) {
    return camera::framing(&f.character);
}

} // namespace

// Makes one pane per fighter, up to max_fighters. Each closing threshold is lower than its opening
// one, so a spread hovering around one value does not make the view flip open and shut.
SplitView::SplitView(std::size_t fighters, bool gravity_sources) {
    camera::Camera pane;
    pane.height = 1.0f;
    pane.zoom_limit = gravity_sources ? 1.5f : std::numeric_limits<float>::infinity();
    cameras.assign(std::min(fighters, versus::battle::max_fighters), pane);
    open_threshold = gravity_sources ? 1.2f : 2.4f;
    close_threshold = gravity_sources ? 0.9f : 1.8f;
}

// Height of one pane in units of the view's shorter side. A 1600 by 900 view gives 1.0 for two
// fighters and 0.5 for three or more, where the height is halved.
float pane_height(std::size_t fighters, Vector view_size) {
    return view_size.y / shorter(view_size) / (fighters < 3 ? 1.0f : 2.0f);
}

// Measures the box around the fighters in play as a multiple of what the view covers, taking the
// larger of the two axes. In a 1600 by 900 view the width covered is about 290 and the height
// 163.2, so two fighters 600 apart on x give a spread of about 2.07.
Spread SplitView::measure(const std::vector<Fighter> &fighters, Vector view_size) {
    Spread out;
    bool any = false;
    std::uint8_t first_layer = 0;
    Vector lo{0.0f, 0.0f};
    Vector hi{0.0f, 0.0f};
    for (const Fighter &f : fighters) {
        if (!in_play(f)) {
            continue;
        }
        const Vector p = f.character.state.movement.transform.position;
        const std::uint8_t layer = f.character.state.layer;
        // The first fighter in play seeds the box and the reference layer, so the zeros above
        // never stretch the box towards the origin.
        if (!any) {
            any = true;
            first_layer = layer;
            lo = hi = p;
        }
        out.layers_differ = out.layers_differ || layer != first_layer;
        ++out.count;
        // Smaller y is higher up, so the second point adds the space above the fighter's head.
        for (const Vector q : {p, Vector{p.x, p.y - head}}) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
    }
    // With nobody in play the box holds no real points, so the spread is left at its initial
    // value.
    if (!any) {
        return out;
    }
    const Vector half = view_size * (0.5f / shorter(view_size));
    const float across_x = 2.0f * half.x * base_extent * inner;
    const float across_y = 2.0f * half.y * base_extent * inner;
    out.spread = std::max((hi.x - lo.x) / across_x, (hi.y - lo.y) / across_y);
    return out;
}

// Skips the easing that update uses: the split is fully open at once and the pane cameras snap to
// their fighters. If the fighters start close together on one layer, nothing is changed.
void SplitView::open_at_start(const Match &match, Vector view_size) {
    const Spread s = measure(match.fighters, view_size);
    if (!(s.count >= 2 && (s.layers_differ || s.spread > open_threshold))) {
        return;
    }
    open = true;
    amount = 1.0f;
    const float height = pane_height(match.fighters.size(), view_size);
    for (std::size_t i = 0; i < cameras.size() && i < match.fighters.size(); ++i) {
        camera::Camera &pane = cameras[i];
        const Fighter &f = match.fighters[i];
        pane.height = height;
        if (in_play(f)) {
            const Vector at = f.character.state.movement.transform.position;
            pane.snap(framed(f), match.world.gravity_at(at), f.character.state.layer, perspective);
        }
    }
}

// Decides whether the split should grow or shrink, moves amount one step that way, and then steers
// the pane cameras. Differing layers or a wide spread open it, while closing needs the spread to
// stay under close_threshold for close_delay seconds.
void SplitView::update(const Match &match, const camera::Camera &main, Vector view_size, float dt) {
    const Spread s = measure(match.fighters, view_size);
    bool grow = false;
    if (!open) {
        if (s.count >= 2 && (s.layers_differ || s.spread > open_threshold)) {
            open = true;
            close_timer = 0.0f;
            grow = true;
        }
    } else if (s.layers_differ) {
        // Fighters on different layers hold the split open however near they are, and restart the
        // closing delay.
        close_timer = 0.0f;
        grow = true;
    } else if (s.spread < close_threshold) {
        close_timer += dt;
        // The delay must run without a break: with steps of 0.1 seconds, a single step at or above
        // the threshold sends the timer back to 0.
        if (close_timer >= close_delay) {
            open = false;
        } else {
            grow = true;
        }
    } else {
        close_timer = 0.0f;
        grow = true;
    }
    // A full change takes ease_time: a step of 0.035 seconds moves amount by 0.1. Reopening while
    // it shrinks carries on from the current amount.
    amount = grow ? std::min(amount + dt / ease_time, 1.0f) : std::max(amount - dt / ease_time, 0.0f);

    const float height = pane_height(match.fighters.size(), view_size);
    // While fully closed, the panes copy the main camera, so the next opening starts from the view
    // already on screen.
    if (amount <= 0.0f) {
        for (camera::Camera &pane : cameras) {
            shadow(pane, main);
            pane.height = height;
        }
        return;
    }
    for (std::size_t i = 0; i < cameras.size() && i < match.fighters.size(); ++i) {
        camera::Camera &pane = cameras[i];
        const Fighter &f = match.fighters[i];
        pane.height = height;
        if (in_play(f)) {
            const Vector at = f.character.state.movement.transform.position;
            pane.follow(framed(f), match.world.gravity_at(at), f.character.state.layer, perspective, dt);
        } else {
            // A fighter out of play leaves no subject to follow, so its pane tracks the main
            // camera until the fighter returns.
            shadow(pane, main);
        }
    }
}

std::optional<ui::intro::shot::Split>
SplitView::shot(const Match &match, const ui::intro::shot::CameraShot &base, Vector view_size) const {
    if (amount <= 0.0f) {
        return std::nullopt;
    }
    std::vector<ui::intro::LiveShot> shots;
    for (std::size_t i = 0; i < cameras.size() && i < match.fighters.size(); ++i) {
        if (in_play(match.fighters[i])) {
            // Each shot carries the fighter's own index, because skipped fighters make the
            // position in this list differ from it.
            shots.push_back({i, cameras[i].shot(), cameras[i].layer});
        }
    }
    ui::intro::shot::Shot out = ui::intro::live_split(view_size, base, shots, amount);
    // The result is a variant, and only its Split form is passed on; any other form is reported as
    // no split.
    if (auto *split = std::get_if<ui::intro::shot::Split>(&out)) {
        return std::move(*split);
    }
    return std::nullopt;
}

} // namespace zoomfray::shell::split
