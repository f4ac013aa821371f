#pragma once
// A versus match as one camera sees it: the arena, the fighters in play with their trail ghosts, the
// dosage glows, the flying syringes and the world effects. Drawn once per pane, or once for the
// window; window pixels about the canvas's current origin.
#include <span>
#include <vector>

#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/shell.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::camera {
struct Camera;
}
namespace zoomfray::character {
class Character;
}
namespace zoomfray::fx {
class Fx;
}
namespace zoomfray::versus::battle {
struct Fighter;
struct Match;
} // namespace zoomfray::versus::battle

namespace zoomfray::render {

// Whether a fighter takes no part just now: knocked out and waiting, or eliminated.
bool is_out(const zoomfray::versus::battle::Fighter &fighter);

// The match drawing of one view: the session's match under the camera, view scale s.
void draw_match(pictor::Canvas &canvas, const camera::Camera &camera, const shell::Shell &shell,
                const shell::versus::VersusSession &session, float s);

// The arena with no characters on its layers, then over every layer each fighter in play on its own
// layer view, the dosage of slots 0 to 3, every thrown syringe and the effects of the fighter slots.
void draw_fighters(pictor::Canvas &canvas, const shell::Shell &shell,
                   const zoomfray::versus::battle::Match &match, const camera::Camera &camera, float s);
// The same with the debug flag (body point dots) and the effect state given; no effects without one.
void draw_fighters(pictor::Canvas &canvas, const zoomfray::versus::battle::Match &match,
                   const camera::Camera &camera, float s, bool debug, const fx::Fx *effects);

// Per fighter in slot order its character, none while it is out.
std::vector<const character::Character *> fighter_slots(const zoomfray::versus::battle::Match &match);

// Per fighter in slot order the shape document of the first loaded roster fighter of its id (one
// without a definition counts as the default fighter); none when no fighter matches.
std::vector<const vellum::Shapes *> fighter_shapes(std::span<const shell::Fighter> roster,
                                                   const zoomfray::versus::battle::Match &match);

} // namespace zoomfray::render
