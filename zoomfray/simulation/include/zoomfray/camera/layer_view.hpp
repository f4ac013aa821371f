#pragma once
// The one projection of depth layers: what a camera shows of a layer position, in window pixels
// about the window centre.
#include <quadrel/vector.hpp>
#include <zoomfray/world/markers.hpp>
#include <zoomfray/world/view.hpp>

namespace zoomfray::camera {
struct Camera;
}

namespace zoomfray::scene {

// The view scale s, window pixels per view unit: the smaller window side, the width when the height
// is not a number.
float view_scale(quadrel::vector::Vector size);

// The camera's view times s (window pixels per view unit) and times 2^(−perspective·d) for a layer
// d = position − camera.layer away; a layer behind (d > 0) also sits 0.035·d·s higher.
world::view::ViewTransform layer_view(const camera::Camera &camera, float s, float position);

// A marker as drawn: its window position and the window pixels per world unit of its layer.
struct ScreenPoint {
    quadrel::vector::Vector position;
    float zoom = 1.0f;
};

// The marker through the layer view of its layer byte, whether or not that layer exists.
ScreenPoint screen_position(const camera::Camera &camera, float s, const world::markers::Marker &marker);

} // namespace zoomfray::scene
