/*
 * Builds a ground layer with one open, level line from x -1024 to 1024.
 */
#include <zoomfray/world/layer.hpp>

namespace zoomfray::world::layer {

GroundLayer default_layer() {
    GroundLayer layer;
    layer.objects.push_back(GroundObject{{{-1024.0f, 64.0f}, {1024.0f, 64.0f}}, {ground::GroundKind::Open}});
    return layer;
}

} // namespace zoomfray::world::layer
