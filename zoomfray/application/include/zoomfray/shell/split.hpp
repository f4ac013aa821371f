#pragma once
// The split view of a versus match: when the fighters spread beyond one view or stand on different
// layers, the screen splits into one pane per fighter, each with its own follow camera. Decides when
// to open and close and eases the split amount between 0 and 1.
#include <cstddef>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::split {

using quadrel::vector::Vector;

// What the fighters in play span: views across (the larger axis), whether their layers differ, and
// how many are in play.
struct Spread {
    float spread = 0.0f;
    bool layers_differ = false;
    std::size_t count = 0;
};

struct SplitView {
    std::vector<camera::Camera> cameras; // one per fighter, for the first four
    float open_threshold = 2.4f;         // spread above which the split opens
    float close_threshold = 1.8f;        // spread below which it starts to close
    float amount = 0.0f;                 // 0 shows one view, 1 the full split
    float close_timer = 0.0f;            // seconds the spread stayed below close_threshold while open
    bool open = false;                   // the split is wanted

    // Pane cameras of zoom limit 1.5 and halved thresholds in arenas with gravity sources.
    SplitView(std::size_t fighters, bool gravity_sources);

    // Opens at once when the start positions already need a split.
    void open_at_start(const zoomfray::versus::battle::Match &match, Vector view_size);
    // One step: opening, closing, the amount and the pane cameras.
    void update(const zoomfray::versus::battle::Match &match, const camera::Camera &main, Vector view_size,
                float dt);

    // The panes of the fighters in play that have a pane camera, opened by `amount` out of the base
    // shot; none while the amount is 0 or fewer than two such fighters are in play.
    std::optional<ui::intro::shot::Split> shot(const zoomfray::versus::battle::Match &match,
                                               const ui::intro::shot::CameraShot &base,
                                               Vector view_size) const;

    // Fighters Fighting or Hovering count; each adds its position and the point 32 above it.
    static Spread measure(const std::vector<zoomfray::versus::battle::Fighter> &fighters, Vector view_size);
};

// The pane cameras' view height: the view's height over its shorter side, halved for three or more
// fighters.
float pane_height(std::size_t fighters, Vector view_size);

} // namespace zoomfray::shell::split
