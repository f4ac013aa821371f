#pragma once
// The split view of a running match as drawn: the slanted panes open out of the shared view, each
// growing from its outer window edge while its camera slides from the base view to its fighter's.
#include <cstddef>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/intro/shot.hpp>

namespace zoomfray::ui::intro {

// One pane's input, in pane order: the fighter, its pane camera's shot and viewed layer.
struct LiveShot {
    std::size_t fighter = 0;
    shot::CameraShot shot;
    float layer = 0.0f;
};

// The pane with its inner edges receded from their split lines by `push`; it never turns inside out.
layout::Pane pushed(layout::Pane pane, float push);

// The shot k of the way from `own` back to `base`: centre linearly, radius geometrically (both raised
// to at least epsilon), roll the short way round.
shot::CameraShot blended(const shot::CameraShot &own, const shot::CameraShot &base, float k);

// The shot of a running match at the split amount (0 closed, 1 open; NaN counts as 0): `Single` with
// the base for fewer than two shots or an amount of 0 or below, else `Split` with one pane per shot
// (at most four) slanted about the window centre.
shot::Shot live_split(quadrel::vector::Vector size, const shot::CameraShot &base,
                      const std::vector<LiveShot> &shots, float amount);

} // namespace zoomfray::ui::intro
