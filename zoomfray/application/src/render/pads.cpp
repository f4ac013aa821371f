/*
 * Works out and paints the animated pad markers, each a glowing ellipse with two chevrons moving
 * above it. pad_markers picks the pads and finds how near the player is, pad_marker turns that and
 * the time into sizes, colour and byte alphas, and draw_pad_marker only paints the result. No
 * animation state is kept between calls: the motion comes from the time passed in.
 */
#include <zoomfray/render/pads.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/pad_preview.hpp>
#include <zoomfray/run/run.hpp>

namespace zoomfray::render {

namespace {

// Also lands in 0 to 1 for negative input, as floor rounds down: -0.25 gives 0.75.
float fraction(float x) {
    return x - std::floor(x);
}

// A whole byte of the value clamped to 0..255, truncated; NaN gives 0.
std::uint8_t byte_of(float v) {
    return v > 0.0f ? static_cast<std::uint8_t>(std::min(v, 255.0f)) : 0;
}

} // namespace

float ring_size(float t) {
    // The sine is brought to 0..1 first, so the size swings between 18 and 24, starting from 21 at
    // time 0.
    return (std::sin(4.0f * t) * 0.5f + 0.5f) * 6.0f + 18.0f;
}

PadMarker pad_marker(const scene::ScreenPoint &at, const world::markers::Pad &pad, float u, float t) {
    const float z = at.zoom;
    const float x = at.position.x;
    const float y = at.position.y;
    const float r0 = ring_size(t);
    const float a = fraction(3.0f * t);
    const std::uint8_t target = fx::pad_preview::target(pad);
    // The sign flips the chevron: for a target layer above the pad's own, the middle point has the
    // smaller y, otherwise the larger.
    const float h = target > pad.marker.layer ? -8.0f * z : 8.0f * z;
    PadMarker marker;
    marker.centre = at.position;
    marker.glow_radii = {1.6f * r0 * z, 0.5f * r0 * z};
    // Nearness 0 gives 48 and nearness 1 gives 192.
    marker.glow_alpha = byte_of(48.0f + 144.0f * u);
    marker.line_width = 3.5f * z;
    marker.colour = fx::pad_preview::colour(target);
    // The chevrons run half a cycle apart; at 0.75 the second wraps round to 0.25.
    const float phases[2] = {fraction(a), fraction(a + 0.5f)};
    for (std::size_t i = 0; i < 2; ++i) {
        const float fade = 1.0f - phases[i];
        // Over a cycle the offset from the pad grows from 20 to 50 while the fade falls to 0, so
        // the jump back to the start happens unseen.
        const float y0 = y - (20.0f + 30.0f * phases[i]) * z;
        marker.chevrons[i] = {
            {Vector{x - 12.0f * z, y0 - h}, Vector{x, y0 + h}, Vector{x + 12.0f * z, y0 - h}},
            byte_of(fade * (128.0f + 127.0f * u))};
    }
    return marker;
}

std::vector<PadMarker> pad_markers(const run::Run &run, float s, float t) {
    std::vector<PadMarker> markers;
    const character::Character *player = run.characters.empty() ? nullptr : &run.characters.front();
    for (const world::markers::Pad &pad : run.world.markers.pads) {
        float u = 0.0f;
        if (player != nullptr) {
            // Pads on other layers than the first character's are left out; with no characters,
            // every pad is drawn at nearness 0.
            if (pad.marker.layer != player->state.layer) {
                continue;
            }
            u = fx::pad_preview::nearness(*player, pad);
        }
        markers.push_back(pad_marker(scene::screen_position(run.camera, s, pad.marker), pad, u, t));
    }
    return markers;
}

void draw_pad_marker(pictor::Canvas &canvas, const PadMarker &marker) {
    pictor::color::Color glow = marker.colour;
    glow.a = static_cast<float>(marker.glow_alpha) / 255.0f;
    pictor::color::Color clear = marker.colour;
    clear.a = 0.0f;
    pictor::path::Path disc;
    disc.ellipse(marker.centre, marker.glow_radii);
    // The gradient fades out over the wider radius, to the same colour at alpha 0, so the hue
    // holds to the rim.
    canvas.fill_path(disc, pictor::paint::Paint::radial_gradient({marker.centre.x, marker.centre.y}, 0.0f,
                                                                 marker.glow_radii.x, glow, clear));
    const pictor::paint::StrokeSettings stroke(marker.line_width);
    for (const Chevron &chevron : marker.chevrons) {
        pictor::color::Color ink = marker.colour;
        ink.a = static_cast<float>(chevron.alpha) / 255.0f;
        pictor::path::Path line;
        line.move_to(chevron.points[0]);
        line.line_to(chevron.points[1]);
        line.line_to(chevron.points[2]);
        canvas.stroke_path(line, pictor::paint::Paint::color(ink), stroke);
    }
}

} // namespace zoomfray::render
