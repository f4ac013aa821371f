/*
 * Applies, inverts and scales placements made of a rotor and a position, with points turned by the
 * rotor first and then moved.
 */
#include "zoomfray/utils.hpp"

#include <normwise/normwise.hpp>
#include <tallyn/traits.hpp>

namespace zoomfray::utils {

using kinema::transform::Transform;
using quadrel::vector::Vector;

Vector apply_transform(const Transform& placement, Vector point) {
    return normwise::dot(point, placement.rotor) + placement.position;
}

Transform inv_transform(const Transform& placement) {
    const auto pair = tallyn::inv(placement.rotor);
    // Undoing p·R + t gives (p - t)·R⁻¹, so the position is turned by the inverse rotor and
    // negated.
    const Vector turned = normwise::dot(placement.position, pair);
    return {-turned, pair};
}

Transform scale_transform(const Transform& placement, float k) {
    return {placement.position * k, placement.rotor * k};
}

} // namespace zoomfray::utils
