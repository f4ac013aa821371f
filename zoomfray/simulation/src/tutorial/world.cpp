/*
 * Builds a fixed two-layer world: each layer has a floor, and layer 0 also has a wall at each end.
 * Every block is one rectangle used twice, as a gradient-filled scenery shape and as solid ground.
 * The layers must exist before the first block is added, because ground for a missing layer is
 * skipped while its shape is still drawn.
 */
#include <zoomfray/tutorial/world.hpp>

#include <utility>

#include <isobath/path.hpp>
#include <zoomfray/world/curve.hpp>
#include <zoomfray/world/ground.hpp>

namespace zoomfray::tutorial {

using quadrel::vector::Vector;
namespace scenery = world::scenery;

void block(std::vector<world::GroundLayer> &layers, std::vector<scenery::Decor> &decor, std::size_t layer,
           Vector min, Vector max) {
    isobath::path::Path outline;
    outline.start = min;
    outline = std::move(outline).line_to({max.x, min.y}).line_to(max).line_to({min.x, max.y});
    outline.closed = true;
    const scenery::Fill fill{scenery::Fill::Gradient{{62, 58, 86, 255}, {26, 24, 40, 255}}};
    decor.push_back({static_cast<float>(layer),
                     scenery::Shape(world::curve::Curve{std::move(outline)}, fill, std::nullopt)});
    // The shape above is added for any layer number; only the ground needs an existing layer.
    if (layer < layers.size()) {
        layers[layer].objects.push_back(
            world::GroundObject{{{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}},
                                {world::ground::GroundKind::Solid}});
    }
}

world::World world() {
    world::World w;
    w.layers.assign(2, world::GroundLayer{});
    auto &decor = w.scenery.decor;
    block(w.layers, decor, 0, {-2560, 0}, {2560, 256});    // the floor
    block(w.layers, decor, 1, {-2560, 0}, {2560, 256});    // the back layer's floor
    block(w.layers, decor, 0, {-2112, -2048}, {-2048, 0}); // the left wall
    block(w.layers, decor, 0, {2048, -2048}, {2112, 0});   // the right wall
    // The floor's top is y = 0 and gravity points to positive y, so this stands 1 px above the
    // floor.
    w.markers.spawn = world::markers::Marker{{0, -1}, 0};
    w.markers.goal = world::markers::Marker{{0, -16384}, 255};
    w.markers.par_times = world::markers::ParTimes{256, 512, 1024};
    w.scenery.theme = scenery::Theme{{22, 26, 64, 255}, {236, 120, 96, 255},  {62, 58, 86, 255},
                                     {26, 24, 40, 255}, {255, 214, 120, 255}, {16, 14, 28, 255}};
    w.gravity_direction = {0.0f, 1.0f};
    w.gravity_strength = 256.0f;
    return w;
}

} // namespace zoomfray::tutorial
