#pragma once
// A still of a world with one figure at rest in it, the view centred on the figure.
#include <zoomfray/world/markers.hpp>

namespace pictor {
class Canvas;
}
namespace pictor_forms::prepared {
struct Prepared;
}
namespace zoomfray::world {
struct World;
}

namespace zoomfray::scene {

// Where the figure stands: the world's spawn, else the arena's first spawn, else the origin of layer 0.
world::markers::Marker figure_place(const world::World &world);

// Draws the whole world at scale 1 centred on `place`, with the figure at the place on its layer,
// scaled like that layer.
void draw_figure_still(pictor::Canvas &canvas, const world::World &world, const world::markers::Marker &place,
                       pictor_forms::prepared::Prepared &figure);

} // namespace zoomfray::scene
