/*
 * Draws two additive portal effects: a layered light beam rising from a base point, and a set of
 * spiral strands around a centre. Both build outlines from the time passed in and keep no state,
 * so equal arguments rebuild the same geometry. The beam fills each layer separately with its own
 * gradient, while the strands are gathered into one path and filled once.
 */
#include <zoomfray/fx/portal.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/draw.hpp>
#include <glyphweave/rays.hpp>
#include <glyphweave/shape.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::portal {

namespace {
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

void draw_beam(pictor::Canvas &canvas, Vector base, float width, float time, float strength, Color colour) {
    // Height grows quickly at first: strength 0.5 eases to 0.875, which makes the beam 3.5 widths
    // tall.
    const float height = shape::ease_out(strength) * 4.0f * width;
    if (!(height > 1.0f)) {
        return;
    }
    const Vector bottom{base.x, base.y + 0.3f * width};
    const Vector top{base.x, base.y - height};
    // One flicker value, from the first layer's seed, dims the layers together; their outlines
    // still use separate seeds.
    const float brightness = strength * glyphweave::rays::beam_flicker(BEAM_LAYERS[0].seed, time);
    std::vector<Vector> outline;
    shape::additive(canvas, [&](pictor::Canvas &c) {
        for (const BeamLayer &layer : BEAM_LAYERS) {
            glyphweave::rays::beam(bottom, top, layer.width * width, layer.seed, time, outline);
            pictor::path::Path path;
            glyphweave::draw::append_smooth(path, outline);
            Color near = colour;
            near.a = colour.a * clamp01(layer.alpha * brightness);
            Color middle = colour;
            middle.a = colour.a * clamp01(0.5f * layer.alpha * brightness);
            Color far = colour;
            far.a = 0.0f;
            const pictor::paint::GradientStop stops[] = {{0.0f, near}, {0.4f, middle}, {1.0f, far}};
            c.fill_path(path, pictor::paint::Paint::linear_gradient_stops({bottom.x, bottom.y},
                                                                          {top.x, top.y}, stops));
        }
    });
}

// Strands are spread evenly over a full turn, and each winds a further 1.1 * PI from its inner end
// at radius 0.18 to its outer end at radius 1. Strand 0 at time 0 starts at (0, -0.18).
Vector strand_point(std::uint32_t index, std::uint32_t count, float time, float position) {
    const float share = static_cast<float>(index) / static_cast<float>(std::max(count, 1u));
    const float theta = (share + 0.35f * time) * glyphweave::TAU + 1.1f * glyphweave::PI * position;
    const float g = 0.18f + 0.82f * position;
    return {g * std::sin(theta), -g * std::cos(theta)};
}

void draw_strands(pictor::Canvas &canvas, Vector centre, float radius, float width, float time,
                  std::uint32_t count, Color colour) {
    pictor::path::Path path;
    std::vector<Vector> line(STRAND_POINTS);
    std::vector<Vector> outline;
    const float half = 0.5f * width;
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < STRAND_POINTS; ++j) {
            const float e = static_cast<float>(j) / static_cast<float>(STRAND_POINTS - 1);
            line[j] = centre + strand_point(i, count, time, e) * radius;
        }
        // The width tapers to zero at both ends. In floats sin(PI) can fall just below 0, and
        // pow() of a negative base with exponent 0.8 is NaN, hence the fmax.
        glyphweave::shape::stroke(
            line, false,
            [half](float x) { return half * std::pow(std::fmax(std::sin(glyphweave::PI * x), 0.0f), 0.8f); },
            outline);
        glyphweave::draw::append_smooth(path, outline);
    }
    shape::additive(canvas, [&](pictor::Canvas &c) { shape::fill(c, path, colour); });
}

} // namespace zoomfray::fx::portal
