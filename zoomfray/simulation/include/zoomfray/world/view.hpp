#pragma once
// The view transform of world drawing: a rotation-scale rotor, then a translation.
#include <pictor/geometry.hpp>
#include <quadrel/vector.hpp>

namespace zoomfray::world::view {

// Maps p to (a·p.x − b·p.y + tx, b·p.x + a·p.y + ty) with the rotor (a, b) and translation (tx, ty).
struct ViewTransform {
    quadrel::vector::Vector translation{0.0f, 0.0f};
    quadrel::rotor::Rotor rotor{1.0f, 0.0f};

    quadrel::vector::Vector apply(quadrel::vector::Vector p) const {
        return {rotor.s * p.x - rotor.b * p.y + translation.x, rotor.b * p.x + rotor.s * p.y + translation.y};
    }
    // The view scale √(a² + b²).
    float scale() const;
    // The canvas's affine form (a, b, −b, a, tx, ty).
    pictor::geometry::Transform2D affine() const {
        return {rotor.s, rotor.b, -rotor.b, rotor.s, translation.x, translation.y};
    }

    friend bool operator==(const ViewTransform &, const ViewTransform &) = default;
};

} // namespace zoomfray::world::view
