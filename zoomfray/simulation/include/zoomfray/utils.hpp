#pragma once
// Placement transforms: turn and scale about the origin, then move.
#include <kinema/transform.hpp>
#include <quadrel/vector.hpp>

namespace zoomfray::utils {

// The point turned and scaled by the pair, then moved by the translation.
quadrel::vector::Vector apply_transform(const kinema::transform::Transform& placement,
                                        quadrel::vector::Vector point);

// The placement that undoes the given one.
kinema::transform::Transform inv_transform(const kinema::transform::Transform& placement);

// All four numbers times k.
kinema::transform::Transform scale_transform(const kinema::transform::Transform& placement, float k);

} // namespace zoomfray::utils
