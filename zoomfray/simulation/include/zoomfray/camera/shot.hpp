#pragma once
// Where a view looks: the world point at the view's anchor, the world extent of one view unit and
// the view's rotation. A camera answers its shot; the split panes, the intro and the outro draw
// through shots (ui/intro/shot.hpp), whose namespace it keeps.
#include <kinema/transform.hpp>
#include <quadrel/vector.hpp>

namespace zoomfray::camera {
struct Camera;
}

namespace zoomfray::ui::intro::shot {

struct CameraShot {
    quadrel::vector::Vector center; // world pixels
    float radius = 192.0f;          // world units per view unit
    float roll = 0.0f;              // radians

    // The view transform: rotor (cos roll, sin roll) / radius (the radius raised to at least
    // 1.1920929e-7 first), translation minus the rotor applied to the centre, so the centre maps to
    // the view origin.
    kinema::transform::Transform view() const;
    // The shot of a view transform; a zero rotor counts as the length 1.1920929e-7.
    static CameraShot of_view(const kinema::transform::Transform &view);
    // A new camera looking through this shot, viewing the layer position `layer` with the layer
    // falloff `falloff`; every other field keeps its default.
    camera::Camera camera(float layer, float falloff) const;

    friend constexpr bool operator==(const CameraShot &, const CameraShot &) = default;
};

} // namespace zoomfray::ui::intro::shot
