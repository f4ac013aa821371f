#pragma once
// The one projection of depth layers: what a camera shows of a layer position, in window pixels
// about the window centre.
#include <zoomfray/world/view.hpp>

namespace zoomfray::camera {
struct Camera;
}

namespace zoomfray::scene {

// The camera's view times s (window pixels per view unit) and times 2^(−perspective·d) for a layer
// d = position − camera.layer away; a layer behind (d > 0) also sits 0.035·d·s higher.
world::view::ViewTransform layer_view(const camera::Camera &camera, float s, float position);

} // namespace zoomfray::scene
