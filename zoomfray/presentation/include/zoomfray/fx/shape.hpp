#pragma once
// The small toolbox the game's own effect drawing shares: plain and fading fills, a soft radial glow,
// additive drawing, path appenders, the quality-gated halo, and vector, colour and view functions. Canvas
// coordinates (pixels, y down); the drawing functions change nothing but the canvas and the path they are
// given.
#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>

namespace zoomfray::fx::shape {

// Vectors this short or shorter have no direction.
inline constexpr float ZERO_LENGTH = 1.1920929e-7f;
// Control distance of a cubic quarter circle, times the radius.
inline constexpr float CIRCLE_K = 0.5522848f;

// Fills the path with an anti-aliased solid paint; an empty path costs no draw.
void fill(pictor::Canvas &canvas, pictor::path::Path &path, pictor::color::Color color);

// Fills the path with a linear gradient fading from the colour at `from` to nothing at `to`.
void fill_fading(pictor::Canvas &canvas, pictor::path::Path &path, quadrel::vector::Vector from,
                 quadrel::vector::Vector to, pictor::color::Color color);

// A round radial glow of the colour about the centre: full at the centre, 0.35 of its alpha at two
// fifths of the radius, nothing at the rim. Nothing for a radius of 0 or less.
void glow(pictor::Canvas &canvas, quadrel::vector::Vector centre, float radius, pictor::color::Color color);

// Runs the drawing (called with the canvas) with what it draws added to what is there, then puts the
// canvas state back: the state stack is as deep as before and the composite operation as it was.
template <class Drawing> void additive(pictor::Canvas &canvas, Drawing &&drawing) {
    canvas.save();
    canvas.set_composite_blend_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
    drawing(canvas);
    canvas.restore();
}

// An open 33-point polyline along the arc; angle 0 along +x, clockwise on screen.
void append_arc(pictor::path::Path &path, quadrel::vector::Vector centre, float radius, float start,
                float sweep);
// A closed lens from `from` to `to`, w / 2 across at its middle.
void append_streak(pictor::path::Path &path, quadrel::vector::Vector from, quadrel::vector::Vector to,
                   float width);
// A closed ellipse: rx across the unit axis, ry along it.
void append_ellipse(pictor::path::Path &path, quadrel::vector::Vector centre, quadrel::vector::Vector axis,
                    float rx, float ry);

// Batch::halo when the strength is above the quality's threshold.
void halo(glyphweave::draw::Batch &batch, Quality quality, quadrel::vector::Vector centre, float radius,
          float strength);

// v at unit length, or (0, 0) when it is ZERO_LENGTH or shorter.
quadrel::vector::Vector normalized(quadrel::vector::Vector v);
float length(quadrel::vector::Vector v);
// The zoom of a view: the length of its rotor.
float view_scale(const kinema::transform::Transform &view);
// The screen direction of a world direction, the zoom removed.
quadrel::vector::Vector view_direction(const kinema::transform::Transform &view, quadrel::vector::Vector v);
// The screen position of a world point.
quadrel::vector::Vector screen(const kinema::transform::Transform &view, quadrel::vector::Vector p);
// 1 - (1 - clamp(x, 0, 1))³.
float ease_out(float x);

// The colour with its alpha times clamp(factor, 0, 1).
pictor::color::Color alpha(pictor::color::Color color, float factor);
// Red, green and blue moved toward 1 by clamp(amount, 0, 1); alpha unchanged.
pictor::color::Color lighten(pictor::color::Color color, float amount);

} // namespace zoomfray::fx::shape
