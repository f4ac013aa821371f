#pragma once
// The small toolbox the game's own effect drawing shares: plain fills, a soft radial glow, additive
// drawing and colour functions. Canvas coordinates (pixels, y down); the drawing functions change
// nothing but the canvas and the path they are given.
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>

namespace zoomfray::fx::shape {

// Fills the path with an anti-aliased solid paint; an empty path costs no draw.
void fill(pictor::Canvas &canvas, pictor::path::Path &path, pictor::color::Color color);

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

// The colour with its alpha times clamp(factor, 0, 1).
pictor::color::Color alpha(pictor::color::Color color, float factor);
// Red, green and blue moved toward 1 by clamp(amount, 0, 1); alpha unchanged.
pictor::color::Color lighten(pictor::color::Color color, float amount);

} // namespace zoomfray::fx::shape
