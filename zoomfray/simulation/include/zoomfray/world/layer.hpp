#pragma once
// Ground layers of a world and the layer a new world starts with.
#include <plotcraft/layer.hpp>
#include <zoomfray/world/ground.hpp>

namespace zoomfray::world {

using GroundObject = plotcraft::PointObject<ground::GroundOptions>;
using GroundLayer = plotcraft::Layer<ground::GroundOptions>;

} // namespace zoomfray::world

namespace zoomfray::world::layer {

// One open line from (-1024, 64) to (1024, 64).
GroundLayer default_layer();

} // namespace zoomfray::world::layer
