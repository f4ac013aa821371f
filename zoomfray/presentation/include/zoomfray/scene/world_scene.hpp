#pragma once
// A world as a camera sees it: the sky, the parallax backdrops, the ground layers from back to front
// with the decor between and on them, and the characters standing on each layer. Positions are window
// pixels about the canvas's current origin (the window centre, or a pane's anchor).
#include <span>

#include <kinema/transform.hpp>
#include <quadrel/vector.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::camera {
struct Camera;
}
namespace zoomfray::character {
class Character;
}
namespace zoomfray::world {
struct World;
}

namespace zoomfray::scene {

// Lists of characters drawn on their layers, group by group.
using CharacterGroups = std::span<const std::span<const character::Character>>;

// Clears the whole render target to opaque white, then draws the world's sky over the window size.
void draw_sky(pictor::Canvas &canvas, const world::World &world, quadrel::vector::Vector size);

// Draws the backdrops, every ground layer from the last to the first with its decor and its
// characters (all six trail ghosts each; body point dots with `debug`), and the front backdrops.
// Characters on a layer byte past the layers are not drawn. Answers the world view: the camera's
// view times s, without any depth factor.
kinema::transform::Transform draw_world(pictor::Canvas &canvas, const world::World &world,
                                        const camera::Camera &camera, float s, CharacterGroups groups,
                                        bool debug);

} // namespace zoomfray::scene
