#pragma once
// The pad markers of a level world: under each pad of the player's layer a glow in the pad's colour
// and two chevrons climbing from it, pointing up toward a higher target layer and down otherwise.
#include <array>
#include <cstdint>
#include <vector>

#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/world/markers.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::run {
class Run;
}

namespace zoomfray::render {

using quadrel::vector::Vector;

struct Chevron {
    std::array<Vector, 3> points; // an open polyline
    std::uint8_t alpha = 0;
};

struct PadMarker {
    Vector centre;
    Vector glow_radii;           // the glow's ellipse; its gradient reaches 0 at radii.x
    std::uint8_t glow_alpha = 0; // at the centre
    std::array<Chevron, 2> chevrons;
    float line_width = 0.0f;
    pictor::color::Color colour; // opaque
};

// The ring size at shell clock t: 18 to 24, 21 at t = 0.
float ring_size(float t);
// The marker of a pad seen at `at` with the player's nearness u (0..1) at shell clock t.
PadMarker pad_marker(const scene::ScreenPoint &at, const world::markers::Pad &pad, float u, float t);
// The markers of the run's pads in stored order: only those of the player's layer, each at its
// nearness; without characters every pad at nearness 0.
std::vector<PadMarker> pad_markers(const run::Run &run, float s, float t);

void draw_pad_marker(pictor::Canvas &canvas, const PadMarker &marker);

} // namespace zoomfray::render
