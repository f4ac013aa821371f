#pragma once
// Whether a body fits on another ground layer: no body point may lie inside a Solid object there,
// unless it rests close to a face of it that holds the body.
#include <quadrel/vector.hpp>
#include <span>
#include <zoomfray/world/layer.hpp>

namespace zoomfray::character::layer {

// True when p lies within 2 of the object's outline (closing edge included) and the outward normal of
// the nearest edge faces the body's up by more than 0.5.
bool rests_on_surface(const world::GroundObject &object, quadrel::vector::Vector p,
                      quadrel::vector::Vector up);

// True when no point lies inside a Solid object of the layer (even-odd rule) without resting on its surface.
bool body_fits(const world::GroundLayer &layer, std::span<const quadrel::vector::Vector> points,
               quadrel::vector::Vector up);

} // namespace zoomfray::character::layer
