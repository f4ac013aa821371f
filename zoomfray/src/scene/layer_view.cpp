/*
 * Fits a camera to a layer by scaling with 2 to the power of -perspective times distance:
 * perspective 1 and distance 1 give half of s.
 */
#include <cmath>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/scene/layer_view.hpp>

namespace zoomfray::scene {

world::view::ViewTransform layer_view(const camera::Camera &camera, float s, float position) {
    const float d = position - camera.layer;
    const float k = std::exp2(-camera.perspective * d) * s;
    world::view::ViewTransform view{camera.translation * k, camera.rotor * k};
    // Only positions greater than the camera's layer are shifted, in proportion to their distance.
    if (d > 0.0f) {
        view.translation.y -= 0.035f * d * s;
    }
    return view;
}

} // namespace zoomfray::scene
