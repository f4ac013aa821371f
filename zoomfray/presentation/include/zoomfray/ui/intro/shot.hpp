#pragma once
// What the views of a frame show: one camera shot over the window, or slanted panes each with a shot
// of its own over a shared base; and the drawing of a shot. Split panes, the intro and the outro draw
// through shots.
#include <cstddef>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/camera/shot.hpp>
#include <zoomfray/ui/intro/layout.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::camera {
struct Camera;
}

namespace zoomfray::ui::intro::shot {

// One pane as drawn this frame.
struct PaneShot {
    std::optional<float> layer;     // replaces the drawing camera's viewed layer when present
    std::size_t fighter = 0;        // the fighter (live split) or entrant (intro) the pane belongs to
    layout::Pane pane;              // as drawn, after the live split's opening push
    quadrel::vector::Vector anchor; // window point where the shot's centre is drawn
    CameraShot shot;

    friend bool operator==(const PaneShot &, const PaneShot &) = default;
};

// One view of the whole window, its centre at the window centre.
struct Single {
    CameraShot shot;

    friend bool operator==(const Single &, const Single &) = default;
};

// Slanted panes over a shared base view.
struct Split {
    std::vector<PaneShot> panes;    // in drawing order, at most four
    CameraShot base;                // drawn under the panes until the split is fully open
    quadrel::vector::Vector center; // the point the panes are slanted about: the window centre
    float slant = layout::slant;
    bool opened = false; // fully open: the base is not drawn

    friend bool operator==(const Split &, const Split &) = default;
};

// What the match view of a frame shows.
using Shot = std::variant<Single, Split>;

// The scene drawn in a view: called with the canvas, its transform's origin at the view's anchor, and
// the view's camera.
using Scene = std::function<void(pictor::Canvas &, const camera::Camera &)>;

// Draws one pane from the canvas's current transform: scissored to the pane rectangle turned by
// `slant` about `center`, the scene drawn about the pane's anchor with the thread's culling rectangle
// set to the pane's bounding box. The camera views the pane's layer, else `layer`.
void with_pane(pictor::Canvas &canvas, const PaneShot &pane, quadrel::vector::Vector center, float slant,
               float layer, float falloff, const Scene &draw);

// Draws the shot from the canvas's current transform (window pixels, origin at the top left): the
// single view, or the base view (unless opened) and then every pane. `layer` and `falloff` are the
// drawing cameras' default viewed layer and layer falloff. Leaves the canvas state as it found it.
void draw_shot(pictor::Canvas &canvas, quadrel::vector::Vector size, const Shot &shot, float layer,
               float falloff, const Scene &draw);

} // namespace zoomfray::ui::intro::shot
