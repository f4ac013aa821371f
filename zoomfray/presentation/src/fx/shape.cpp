/*
 * Supplies the drawing helpers shared by the effects: path builders, gradient fills, view
 * transforms and colour changes. The append functions add subpaths to a path owned by the caller,
 * so many shapes can be collected and then painted by one fill() or fill_fading(). The view
 * helpers read the rotor as rotation and uniform scale combined, which is why directions are
 * normalised again after the transform.
 */
#include <zoomfray/fx/shape.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::fx::shape {

using pictor::color::Color;
using quadrel::vector::Vector;

namespace {

// NaN fails the comparison and becomes 0, so it cannot reach a colour or an easing curve.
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
    if (!(radius > 0.0f)) {
        return;
    }
    pictor::path::Path circle;
    circle.ellipse({centre.x, centre.y}, {radius, radius});
    const pictor::paint::GradientStop stops[] = {
        {0.0f, color}, {0.4f, alpha(color, 0.35f)}, {1.0f, alpha(color, 0.0f)}};
    canvas.fill_path(circle,
                     pictor::paint::Paint::radial_gradient_stops({centre.x, centre.y}, 0.0f, radius, stops));
}

void fill_fading(pictor::Canvas &canvas, pictor::path::Path &path, Vector from, Vector to, Color colour) {
    if (path.is_empty()) {
        return;
    }
    const pictor::paint::GradientStop stops[] = {
        {0.0f, colour}, {0.3f, alpha(colour, 0.65f)}, {1.0f, alpha(colour, 0.0f)}};
    canvas.fill_path(path,
                     pictor::paint::Paint::linear_gradient_stops({from.x, from.y}, {to.x, to.y}, stops));
}

void append_arc(pictor::path::Path &path, Vector centre, float radius, float start, float sweep) {
    if (!(radius > 0.0f) || !(std::fabs(sweep) > ZERO_LENGTH)) {
        return;
    }
    for (int k = 0; k <= 32; ++k) {
        // Steps of 1/32 are exact in binary, so the last point lands on start + sweep without
        // accumulated error.
        const float theta = std::fma(sweep, static_cast<float>(k) * 0.03125f, start);
        const Vector p{std::fma(radius, std::cos(theta), centre.x),
                       std::fma(radius, std::sin(theta), centre.y)};
        if (k == 0) {
            path.move_to(p);
        } else {
            path.line_to(p);
        }
    }
}

// A lens with pointed ends. A quadratic curve reaches only halfway to its control point, so the
// widest part is half of width: 8 gives 4 across. When from and to coincide the normal is zero and
// the shape collapses to a point.
void append_streak(pictor::path::Path &path, Vector from, Vector to, float width) {
    const Vector d = to - from;
    const float l = length(d);
    const Vector u = l > ZERO_LENGTH ? d / l : Vector{};
    const Vector n{-u.y, u.x};
    const Vector middle = (from + to) / 2.0f;
    path.move_to(from);
    path.quad_to(middle + n * (width / 2.0f), to);
    path.quad_to(middle - n * (width / 2.0f), from);
    path.close();
}

// Four cubic quarters, with ry along a and rx across it. a must have unit length, since it is not
// normalised here and would scale both radii.
void append_ellipse(pictor::path::Path &path, Vector c, Vector a, float rx, float ry) {
    const Vector n{a.y, -a.x};
    const float k = CIRCLE_K;
    path.move_to(c + n * rx);
    path.bezier_to(c + n * rx + a * (k * ry), c + n * (k * rx) + a * ry, c + a * ry);
    path.bezier_to(c + a * ry - n * (k * rx), c + a * (k * ry) - n * rx, c - n * rx);
    path.bezier_to(c - n * rx - a * (k * ry), c - n * (k * rx) - a * ry, c - a * ry);
    path.bezier_to(c - a * ry + n * (k * rx), c + n * rx - a * (k * ry), c + n * rx);
    path.close();
}

// The comparison is strict, so a strength of 0 is skipped even at High, where the threshold is 0.
void halo(glyphweave::draw::Batch &batch, Quality quality, Vector centre, float radius, float strength) {
    if (strength > halo_threshold(quality)) {
        batch.halo(centre, radius, strength);
    }
}

// Vectors too short to have a reliable direction return zero, which callers can test for.
Vector normalized(Vector v) {
    const float l = length(v);
    return l > ZERO_LENGTH ? v / l : Vector{};
}

float length(Vector v) {
    return std::hypot(v.x, v.y);
}

float view_scale(const kinema::transform::Transform &view) {
    return std::sqrt(view.rotor.s * view.rotor.s + view.rotor.b * view.rotor.b);
}

// Leaves out the view's position, because a direction must not be translated.
Vector view_direction(const kinema::transform::Transform &view, Vector v) {
    const float c = view.rotor.s;
    const float s = view.rotor.b;
    return normalized({c * v.x - s * v.y, s * v.x + c * v.y});
}

Vector screen(const kinema::transform::Transform &view, Vector p) {
    const float c = view.rotor.s;
    const float s = view.rotor.b;
    return {c * p.x - s * p.y + view.position.x, s * p.x + c * p.y + view.position.y};
}

float ease_out(float x) {
    const float r = 1.0f - unit(x);
    return 1.0f - r * r * r;
}

// Multiplies the existing alpha, with the factor held to 0 to 1, so it can only lower it: 0.8 at
// factor 0.35 becomes 0.28.
pictor::color::Color alpha(pictor::color::Color color, float factor) {
    color.a *= unit(factor);
    return color;
}

// Moves each channel toward 1 by a share of the remaining distance: 0.6 at amount 0.25 becomes
// 0.7.
pictor::color::Color lighten(pictor::color::Color color, float amount) {
    const float t = unit(amount);
    color.r = std::fma(1.0f - color.r, t, color.r);
    color.g = std::fma(1.0f - color.g, t, color.g);
    color.b = std::fma(1.0f - color.b, t, color.b);
    return color;
}

} // namespace zoomfray::fx::shape
