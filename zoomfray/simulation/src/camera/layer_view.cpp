/*
 * Derives the view of one ground layer from the camera, and from that the place and scale of a
 * marker on its layer.
 */
#include <cmath>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>

namespace zoomfray::scene {

float view_scale(quadrel::vector::Vector size) {
    return std::isnan(size.y) ? size.x : std::fmin(size.x, size.y);
}

world::view::ViewTransform layer_view(const camera::Camera &camera, float s, float position) {
    const float d = position - camera.layer;
    // With perspective 1, a layer one step behind the camera's is drawn at half size and one step
    // in front at double.
    const float k = std::exp2(-camera.perspective * d) * s;
    world::view::ViewTransform view{camera.translation * k, camera.rotor * k};
    if (d > 0.0f) {
        // Layers behind are also raised, by 70 for d = 2 and s = 1000; k does not shrink this
        // lift.
        view.translation.y -= 0.035f * d * s;
    }
    return view;
}

ScreenPoint screen_position(const camera::Camera &camera, float s, const world::markers::Marker &marker) {
    const world::view::ViewTransform view = layer_view(camera, s, static_cast<float>(marker.layer));
    return {view.apply(marker.position), view.scale()};
}

} // namespace zoomfray::scene
