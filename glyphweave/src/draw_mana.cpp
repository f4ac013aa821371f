// The mana field on the canvas: per layer, streak ribbons in one body fill and beads in one additive fill.
#include <glyphweave/draw.hpp>

#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/ribbon.hpp>

namespace glyphweave::draw {

// Adds one layer's shapes without painting them: streak ribbons to `body`, beads to `core`. A
// layer index past the presets adds nothing.
void append_mana_layer(pictor::path::Path &body, pictor::path::Path &core, const Place &place,
                       mana::Mana mana, std::uint32_t layer_index) {
    if (layer_index >= MANA_LAYERS.size()) {
        return;
    }
    const mana::StreakLayer &preset = MANA_LAYERS[layer_index];
    // A preset with 0 streaks still gets one.
    const std::uint32_t streaks = std::max(preset.streaks, 1u);
    std::array<float, mana::STREAK_POINTS> halves;
    // Two entries per centre point, since the ring runs up one side and back down the other.
    std::array<Vector, 2 * mana::STREAK_POINTS> ribbon;
    std::array<Vector, ribbon::PULSE_POINTS> bead;
    for (std::uint32_t i = 0; i < streaks; ++i) {
        const mana::Streak streak(place.seed, layer_index, preset, i);
        auto points = streak.centre(place.time, mana);
        for (std::size_t j = 0; j < points.size(); ++j) {
            // Centre line and half-widths must both be in canvas units before the ring is built,
            // so both are scaled by the place's size.
            points[j] = {std::fma(points[j].x, place.size, place.centre.x),
                         std::fma(points[j].y, place.size, place.centre.y)};
            const float u = static_cast<float>(j) / static_cast<float>(mana::STREAK_POINTS - 1);
            halves[j] = streak.half_width(u, place.time, mana.level) * place.size;
        }
        const std::size_t written = ribbon::ring(points, halves, ribbon);
        // Just the written part is passed on; the rest of the array is uninitialised.
        append_smooth(body, std::span<const Vector>(ribbon.data(), written));
        if (i < preset.pulses) {
            // The bead starts at the streak's phase in turns and travels 0.3, 0.4 or 0.5 of the
            // line a second, by i % 3, so neighbours drift apart. With i = 4, phase 0 and time 3,
            // x is 1.2 and the bead sits at 0.2.
            const float x = streak.phase / TAU + (0.3f + 0.1f * static_cast<float>(i % 3)) * place.time;
            const float p = x - std::trunc(x);
            ribbon::pulse_ring(points, p, streak.width * place.size, bead);
            append_smooth(core, bead);
        }
    }
}

void mana_field(pictor::Canvas &canvas, const Place &place, Color colour, mana::Mana mana) {
    for (std::uint32_t layer = 0; layer < MANA_LAYERS.size(); ++layer) {
        const mana::StreakLayer &preset = MANA_LAYERS[layer];
        // Fresh paths for every layer, because brightness and alpha come from its preset.
        pictor::path::Path body;
        pictor::path::Path core;
        append_mana_layer(body, core, place, mana, layer);
        if (!body.is_empty()) {
            canvas.fill_path(body, faded(place.centre, place.size,
                                         with_alpha(brighten(colour, preset.brighten), preset.alpha)));
        }
        if (!core.is_empty()) {
            // Beads add light on top of their own layer's body. Restoring inside the loop lets the
            // next layer's body blend with the canvas's usual factors again.
            canvas.save();
            canvas.set_composite_blend_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
            canvas.fill_path(core,
                             faded(place.centre, place.size, with_alpha(brighten(colour, 0.5f), 0.95f)));
            canvas.restore();
        }
    }
}

} // namespace glyphweave::draw
