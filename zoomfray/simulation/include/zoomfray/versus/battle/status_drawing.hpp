#pragma once
// The status shapes of a versus match in combat's drawing style: syringes in flight and the dosage glow
// over a dosed fighter. Every call changes nothing but the canvas; positions are drawn through
// `scene::layer_view` of the item's layer, in window pixels about the canvas's current origin.
#include <cstdint>
#include <quadrel/vector.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::camera {
struct Camera;
}
namespace zoomfray::versus::battle::status {
struct Syringe;
}

// In combat's drawing namespace, beside the enemies and shots drawn alike.
namespace zoomfray::combat::draw {

// The dosage glow and plus sign over a position on a layer; `ratio` 0 to 1 (the caller skips 0).
void draw_dosage(pictor::Canvas &canvas, const camera::Camera &camera, float s, std::uint8_t layer,
                 quadrel::vector::Vector position, float ratio);
// One syringe in flight, pointing along its velocity (+x at rest).
void draw_syringe(pictor::Canvas &canvas, const camera::Camera &camera, float s,
                  const versus::battle::status::Syringe &syringe);

} // namespace zoomfray::combat::draw
