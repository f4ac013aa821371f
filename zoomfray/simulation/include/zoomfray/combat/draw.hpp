#pragma once
// What combat adds to the world picture: enemies and their shots and the hit boxes of the debug view
// (versus/battle/status_drawing.hpp draws syringes and dosage alike). Flat colours with a dark ink
// outline; every call changes nothing but the canvas. Positions are drawn through `scene::layer_view`
// of the item's layer, in window pixels about the canvas's current origin.
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/world/view.hpp>

namespace pictor {
class Canvas;
}
namespace pictor::path {
class Path;
}
namespace zoomfray::camera {
struct Camera;
}
namespace zoomfray::combat {
struct Combat;
}
namespace zoomfray::combat::geometry {
struct Rect;
}

namespace zoomfray::combat::draw {

using pictor::color::Color;
using quadrel::vector::Vector;

inline constexpr Color ink{0.08f, 0.06f, 0.12f, 1.0f};

// a + (b − a)·t per channel, alpha included.
Color mix(Color a, Color b, float t);

// Where a shadow or an eye is drawn: a point, a size factor and the facing sign (±1) of x.
struct Anchor {
    Vector at{0.0f, 0.0f};
    float scale = 1.0f;
    float mirror = 1.0f;
};

// Every enemy (in its layer's view and its own frame), then every shot; time in seconds.
void draw(pictor::Canvas &canvas, const Combat &combat, const camera::Camera &camera, float s, float time);
// The player's hurtbox, every enemy's body box and the player's hitbox, outlined.
void draw_debug(pictor::Canvas &canvas, const Combat &combat, const camera::Camera &camera, float s);

// Fills the path, then strokes it in ink at width 1.4·k.
void fill(pictor::Canvas &canvas, pictor::path::Path &path, Color color, float k);
// An ellipse of radii (0.55·width, 2)·scale at the anchor, 18 % black.
void shadow(pictor::Canvas &canvas, const Anchor &anchor, float width);
// White, pupil and glint at e (x mirrored, all times the anchor's scale); an angry eye has a brow.
void eye(pictor::Canvas &canvas, const Anchor &anchor, Vector e, float r, bool angry);
// The rectangle's corners through the view: filled at alpha 0.25, stroked at width 1.5.
void outline_rect(pictor::Canvas &canvas, const geometry::Rect &rect, const world::view::ViewTransform &view,
                  Color color);

} // namespace zoomfray::combat::draw
