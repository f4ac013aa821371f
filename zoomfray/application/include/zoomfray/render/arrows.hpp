#pragma once
// Arrows toward fighters out of sight: edge markers around a single view, and pane arrows that point
// out of each split pane at the fighters it does not show. Window pixels from the top-left corner
// (the caller sets the identity transform).
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/intro/shot.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::versus::battle {
struct Match;
}

namespace zoomfray::render {

using quadrel::vector::Vector;

// The arrow head's outline: the tip 16·scale ahead of the position, a wing, the notch, the other wing.
std::array<Vector, 4> arrow_points(Vector position, float angle, float scale);

// An arrow head 16·scale from the position to its tip, in the player colour of `player` with a dark
// outline 2 px wide.
void draw_arrow(pictor::Canvas &canvas, Vector position, float angle, std::size_t player, float scale);

// Where an arrow points at something.
struct Pointer {
    Vector position;
    float angle = 0.0f;
};

// The edge marker of a world point under a single view of the window: none while it is within the
// window (edges included); else on the border inset by 28 px, on the line from the centre toward it.
std::optional<Pointer> edge_marker(const ui::intro::shot::CameraShot &shot, Vector size, float s,
                                   Vector point);

// One edge marker per fighter in play that the view does not show.
void draw_edge_markers(pictor::Canvas &canvas, const ui::intro::shot::CameraShot &shot, Vector size, float s,
                       const zoomfray::versus::battle::Match &match);

struct PaneArrow {
    std::size_t fighter = 0; // the fighter pointed at
    Vector position;
    float angle = 0.0f;

    friend bool operator==(const PaneArrow &, const PaneArrow &) = default;
};

// The arrows of one pane, for the pane's own fighter.
struct PaneArrows {
    std::size_t fighter = 0;
    std::vector<PaneArrow> arrows;

    friend bool operator==(const PaneArrows &, const PaneArrows &) = default;
};

// The line the pane arrows keep above: 12 px over the HUD cards, at least 28 px under three
// quarters of the height.
float arrow_bound(Vector size);

// A fighter's window position in a pane under the depth falloff of the match camera; none for an
// index past the last fighter.
std::optional<Vector> pane_screen_position(const zoomfray::versus::battle::Match &match,
                                           const ui::intro::shot::PaneShot &pane, std::size_t fighter,
                                           float s, float falloff);

// Per pane in order, the arrows toward every other fighter in play not shown at least 14 px inside
// the pane, each where the ray from the pane's centre (above the bound line) leaves it, 28 px inside.
std::vector<PaneArrows> pane_arrows(std::span<const ui::intro::shot::PaneShot> panes, Vector size,
                                    float bound, const zoomfray::versus::battle::Match &match, float s,
                                    float falloff);

// Every arrow at scale 0.75 in the colour of the fighter it points at.
void draw_pane_arrows(pictor::Canvas &canvas, std::span<const PaneArrows> arrows);

} // namespace zoomfray::render
