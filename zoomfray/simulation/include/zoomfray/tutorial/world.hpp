#pragma once
// The tutorial level, built in code: a long floor on two layers between two high walls.
#include <cstddef>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/scenery.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::tutorial {

// Appends the rectangle min–max to the decor (at layer position `layer`, in the tutorial's two
// block colours) and, when the layer exists, as a Solid ground object to that layer.
void block(std::vector<world::GroundLayer> &layers, std::vector<world::scenery::Decor> &decor,
           std::size_t layer, quadrel::vector::Vector min, quadrel::vector::Vector max);

// The tutorial level. Its goal lies on a layer that does not exist, so only the lessons end it.
world::World world();

} // namespace zoomfray::tutorial
