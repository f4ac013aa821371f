/*
 * Converts between a shot, given as centre, radius and roll, and the view transform that the
 * camera uses. The two directions are inverses as long as the radius stays above the small floor.
 */
#include <algorithm>
#include <cmath>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/shot.hpp>
#include <zoomfray/utils.hpp>

namespace zoomfray::ui::intro::shot {

namespace {

constexpr float epsilon = 1.1920929e-7f;

} // namespace

kinema::transform::Transform CameraShot::view() const {
    const float r = std::max(radius, epsilon);
    const quadrel::rotor::Rotor rotor{std::cos(roll) / r, std::sin(roll) / r};
    const kinema::transform::Transform turned{{0.0f, 0.0f}, rotor};
    // The translation is the negated, turned and scaled centre, so the centre lands on the view's
    // origin.
    return {-utils::apply_transform(turned, center), rotor};
}

CameraShot CameraShot::of_view(const kinema::transform::Transform &view) {
    const float rc = view.rotor.s;
    const float rs = view.rotor.b;
    const float length = std::max(std::sqrt(rc * rc + rs * rs), epsilon);
    const float roll = std::atan2(rs, rc);
    const float c = std::cos(roll);
    const float s = std::sin(roll);
    const float tx = view.position.x;
    const float ty = view.position.y;
    // Undoes the rotation, then the scale: rotor (0.5, 0) with translation (−1.5, −2) gives centre
    // (3, 4) and radius 2.
    return {{-(c * tx + s * ty) / length, -(c * ty - s * tx) / length}, 1.0f / length, roll};
}

camera::Camera CameraShot::camera(float layer, float falloff) const {
    const kinema::transform::Transform v = view();
    camera::Camera out;
    out.translation = v.position;
    out.rotor = v.rotor;
    out.layer = layer;
    out.perspective = falloff;
    return out;
}

} // namespace zoomfray::ui::intro::shot
