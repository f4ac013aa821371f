#pragma once
// A still picture of a world for tools and tests: the sky, the backdrops, every ground layer from
// the last to the first with the decor between and on it, and the front backdrops.
#include <functional>
#include <quadrel/vector.hpp>
#include <zoomfray/world/view.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::world {
struct World;
}

namespace zoomfray::scene {

// Where a still looks from.
struct Still {
    quadrel::vector::Vector centre{0.0f, 0.0f}; // the world point at the centre of the view
    float scale = 1.0f;
    float layer = 0.0f; // the view's fractional layer position
};

// The view transform of a layer position: layers behind shrink toward the centre by 2^(−0.2·d)
// per layer of relative depth d, layers in front grow.
world::view::ViewTransform layer_transform(const Still &still, float position);

// Called after the ground and decor of each layer, with the layer's index and view transform
// (the place to draw what stands on it).
using OnLayer = std::function<void(std::size_t, const world::view::ViewTransform &)>;

// Draws the whole world into the canvas's current target.
void draw_still(pictor::Canvas &canvas, const world::World &world, const Still &still,
                const OnLayer &on_layer = {});

} // namespace zoomfray::scene
