/*
 * Draws filled paths and soft round glows, and adjusts colours by factors that are first clamped
 * to 0 to 1.
 */
#include <zoomfray/fx/shape.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::fx::shape {

namespace {

// NaN fails the comparison and so becomes 0 instead of spreading into a colour.
float unit(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

} // namespace

void fill(pictor::Canvas &canvas, pictor::path::Path &path, pictor::color::Color color) {
    if (path.is_empty()) {
        return;
    }
    canvas.fill_path(path, pictor::paint::Paint::color(color));
}

void glow(pictor::Canvas &canvas, quadrel::vector::Vector centre, float radius, pictor::color::Color color) {
    // Written as a negation so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0.0f)) {
        return;
    }
    pictor::path::Path circle;
    circle.ellipse({centre.x, centre.y}, {radius, radius});
    // alpha multiplies, so a colour of opacity 0.8 fades to 0.28 at 0.4 of the radius.
    const pictor::paint::GradientStop stops[] = {
        {0.0f, color}, {0.4f, alpha(color, 0.35f)}, {1.0f, alpha(color, 0.0f)}};
    canvas.fill_path(circle,
                     pictor::paint::Paint::radial_gradient_stops({centre.x, centre.y}, 0.0f, radius, stops));
}

pictor::color::Color alpha(pictor::color::Color color, float factor) {
    color.a *= unit(factor);
    return color;
}

pictor::color::Color lighten(pictor::color::Color color, float amount) {
    const float t = unit(amount);
    // Each channel moves t of the way to 1: 0.2 with t 0.5 gives 0.6.
    color.r = std::fma(1.0f - color.r, t, color.r);
    color.g = std::fma(1.0f - color.g, t, color.g);
    color.b = std::fma(1.0f - color.b, t, color.b);
    return color;
}

} // namespace zoomfray::fx::shape
