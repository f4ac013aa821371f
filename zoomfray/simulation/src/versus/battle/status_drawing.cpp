// The status shapes of a versus match: syringes in flight and the dosage glow over a dosed fighter.
#include <algorithm>
#include <cmath>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/versus/battle/status_drawing.hpp>

namespace zoomfray::combat::draw {

namespace {

// Shared by the glow, the plus sign and the syringe's dose, so changing it recolours all three
// together.
constexpr Color dose_green{0.3f, 0.9f, 0.45f, 1.0f};

} // namespace

// Draws in two parts, both scaled by the view: a translucent ellipse around the body and a small
// plus sign above it. The position goes through the layer's view first, and the offsets are then
// multiplied by k so that they keep their proportion to the fighter at any zoom.
void draw_dosage(pictor::Canvas &canvas, const camera::Camera &camera, float s, std::uint8_t layer,
                 Vector position, float ratio) {
    const world::view::ViewTransform view = scene::layer_view(camera, s, static_cast<float>(layer));
    const Vector p = view.apply(position);
    const float k = view.scale();
    pictor::path::Path glow;
    // The sine makes the glow throb as the ratio changes: its factor stays between 0.7 and 1.0, so
    // the vertical size runs from 14k to 20k. A constant ratio gives a still glow, since no clock
    // is read here.
    glow.ellipse(p + Vector{0.0f, -16.0f * k},
                 Vector{10.0f * k, (0.85f + 0.15f * std::sin(24.0f * ratio)) * 20.0f * k});
    // Clamping the ratio from below at 0.4 keeps a nearly spent dose visible: the opacity fades
    // from 0.3 to 0.12 and no further.
    canvas.fill_path(glow, pictor::paint::Paint::color({dose_green.r, dose_green.g, dose_green.b,
                                                        0.3f * std::clamp(ratio, 0.4f, 1.0f)}));
    pictor::path::Path plus;
    // The two bars share the centre 39k above the position: this one spans 5.2k by 1.6k, the next
    // the same turned upright.
    plus.rounded_rect(p + Vector{-2.6f * k, -39.8f * k}, Vector{5.2f * k, 1.6f * k}, 0.5f * k);
    plus.rounded_rect(p + Vector{-0.8f * k, -41.6f * k}, Vector{1.6f * k, 5.2f * k}, 0.5f * k);
    fill(canvas, plus, dose_green, k);
}

void draw_syringe(pictor::Canvas &canvas, const camera::Camera &camera, float s,
                  const versus::battle::status::Syringe &syringe) {
    const world::view::ViewTransform view = scene::layer_view(camera, s, static_cast<float>(syringe.layer));
    const Vector p = view.apply(syringe.position);
    const float u = view.scale() * syringe.radius;
    const float speed = std::hypot(syringe.velocity.x, syringe.velocity.y);
    // A syringe that hardly moves has no usable direction, so it is drawn along x instead of
    // dividing by a speed near zero.
    const Vector d = speed > frame::zero_length ? syringe.velocity / speed : Vector{1.0f, 0.0f};
    // a along the flight, b across it.
    const auto at = [&](float a, float b) { return p + Vector{a * d.x - b * d.y, a * d.y + b * d.x} * u; };
    // The corners go round the outline in order; swapping two of them would cross the edges.
    // Bounds are in units of the syringe's radius.
    const auto rect = [&](float a0, float a1, float b0, float b1) {
        pictor::path::Path path;
        path.move_to(at(a0, b0));
        path.line_to(at(a1, b0));
        path.line_to(at(a1, b1));
        path.line_to(at(a0, b1));
        path.close();
        return path;
    };
    const auto ink_paint = pictor::paint::Paint::color(ink);

    pictor::path::Path ends;
    ends.move_to(at(-1.4f, 0.0f));
    ends.line_to(at(-2.2f, 0.0f));
    ends.move_to(at(1.0f, 0.0f));
    ends.line_to(at(2.2f, 0.0f));
    // Both end strokes start at the barrel's edges, -1.4 and 1.0, and run outward. The width never
    // falls below 1, so the lines survive when u is small.
    canvas.stroke_path(ends, ink_paint, pictor::paint::StrokeSettings{std::max(0.3f * u, 1.0f)});

    pictor::path::Path barrel = rect(-1.4f, 1.0f, -0.7f, 0.7f);
    canvas.fill_path(barrel, pictor::paint::Paint::color({0.82f, 0.97f, 0.9f, 0.95f}));
    pictor::path::Path dose = rect(-1.0f, 0.8f, -0.4f, 0.4f);
    canvas.fill_path(dose, pictor::paint::Paint::color(dose_green));
    // The barrel's outline comes last so that neither fill covers it.
    canvas.stroke_path(barrel, ink_paint, pictor::paint::StrokeSettings{std::max(0.2f * u, 1.0f)});
}

} // namespace zoomfray::combat::draw
