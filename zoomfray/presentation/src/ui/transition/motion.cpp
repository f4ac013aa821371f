/*
 * Supplies the timing curves, colour mixing, repeatable pseudo-random values and filled shapes
 * that animations are built from. Progress values are clamped to 0 to 1 first, with NaN taken as
 * 0, so a curve never runs past its ends.
 */
#include <zoomfray/ui/transition/motion.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/kit.hpp>

namespace zoomfray::ui::transition::motion {

namespace {

float unit(float t) {
    return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
}
float or_zero(float v) {
    return std::isnan(v) ? 0.0f : v;
}

std::uint8_t channel(std::uint8_t a, std::uint8_t b, float t) {
    const float v = std::round(float(a) + t * (float(b) - float(a)));
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

float ease_in(float t) {
    const float a = unit(t);
    return a * a * a;
}

float ease_out(float t) {
    const float a = 1.0f - unit(t);
    return 1.0f - a * a * a;
}

// Both halves meet at 0.5 when t is 0.5, so there is no jump at the switch.
float ease_in_out(float t) {
    const float a = unit(t);
    if (a < 0.5f) {
        return 4.0f * a * a * a;
    }
    const float b = 2.0f - 2.0f * a;
    return 1.0f - 0.5f * b * b * b;
}

// Overshoots on purpose of the formula: it peaks near 1.1 at about t = 0.58, then settles at 1, so
// callers must accept values above 1.
float back_out(float t) {
    const float a = unit(t) - 1.0f;
    return 1.0f + 2.70158f * a * a * a + 1.70158f * a * a;
}

float expo_out(float t) {
    const float a = unit(t);
    // The exponential alone would stop at about 0.999, so the end is returned as exactly 1.
    return a >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * a);
}

float segment(float t, float start, float end) {
    t = or_zero(t);
    start = or_zero(start);
    end = or_zero(end);
    // An empty or reversed range acts as a step at end and avoids dividing by zero. Otherwise
    // segment(0.5, 0.4, 0.8) gives 0.25.
    if (start >= end) {
        return t >= end ? 1.0f : 0.0f;
    }
    return unit((t - start) / (end - start));
}

theme::Packed mix(theme::Packed a, theme::Packed b, float t) {
    const float k = unit(t);
    return theme::pack(channel(theme::red(a), theme::red(b), k), channel(theme::green(a), theme::green(b), k),
                       channel(theme::blue(a), theme::blue(b), k),
                       channel(theme::alpha(a), theme::alpha(b), k));
}

// The same input gives the same value on every call. Only the low 16 bits are kept, so both 0 and
// 1 can occur.
float hash_unit(std::uint32_t x) {
    x ^= 0x5bd1e995u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    x *= 0x297a2d39u;
    x ^= x >> 15;
    return float(x & 0xffffu) / 65535.0f;
}

void fill_circle(pictor::Canvas &canvas, quadrel::vector::Vector centre, float radius, theme::Packed color) {
    if (!(radius > 0.0f)) {
        return;
    }
    pictor::path::Path path;
    path.ellipse({centre.x, centre.y}, {radius, radius});
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

void fill_polygon(pictor::Canvas &canvas, std::span<const quadrel::vector::Vector> points,
                  theme::Packed color) {
    screens::kit::fill_polygon(canvas, points, theme::to_color(color));
}

} // namespace zoomfray::ui::transition::motion
