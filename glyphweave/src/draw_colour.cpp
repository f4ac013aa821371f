// Colours and paints of the batch.
#include <glyphweave/draw.hpp>

#include <cmath>

#include <glyphweave/particles.hpp>

namespace glyphweave::draw {

namespace {

using pictor::paint::GradientColors;
using pictor::paint::GradientStop;
using pictor::paint::Paint;
using pictor::paint::PaintFlavor;

// NaN stays NaN.
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

Color toward_white(Color c, float k) {
    return {std::fma(1.0f - c.r, k, c.r), std::fma(1.0f - c.g, k, c.g), std::fma(1.0f - c.b, k, c.b), c.a};
}

Paint radial(Vector centre, float outer, std::initializer_list<GradientStop> stops) {
    return Paint::with_flavor(PaintFlavor{pictor::paint::flavor::RadialGradient{
        GradientColors::from_stops(stops), {centre.x, centre.y}, 0.0f, outer}});
}

} // namespace

Color with_alpha(Color colour, float a) {
    // Scales the alpha the colour already has instead of replacing it: 0.5 with a = 0.4 gives 0.2.
    colour.a *= clamp01(a);
    return colour;
}

Color brighten(Color colour, float k) {
    return toward_white(colour, clamp01(k));
}

Color spark_color(Color colour, float t) {
    Color c = toward_white(colour, particles::spark_whiten(t));
    c.a *= particles::spark_alpha(t);
    return c;
}

Paint glow_paint(Vector centre, float radius, Color colour) {
    // The last stop keeps the hue and drops just the alpha, so the rim does not shift in colour.
    return radial(centre, radius,
                  {{0.0f, with_alpha(colour, 0.4f)},
                   {0.5f, with_alpha(colour, 0.15f)},
                   {1.0f, with_alpha(colour, 0.0f)}});
}

Paint faded(Vector centre, float radius, Color colour) {
    // The gradient reaches a little past `radius`. For radius 100 it ends at 105, is solid up to
    // 57.75, and a linear blend leaves about a tenth of the alpha at 100.
    return radial(centre, radius * 1.05f,
                  {{0.0f, colour}, {0.55f, colour}, {1.0f, with_alpha(colour, 0.0f)}});
}

} // namespace glyphweave::draw
