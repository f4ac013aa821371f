/*
 * Computes a view's scale as the length of its rotor.
 */
#include <cmath>
#include <zoomfray/world/view.hpp>

namespace zoomfray::world::view {

float ViewTransform::scale() const {
    return std::sqrt(rotor.s * rotor.s + rotor.b * rotor.b);
}

} // namespace zoomfray::world::view
