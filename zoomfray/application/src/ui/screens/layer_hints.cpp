/*
 * Draws the floating "Switch layer" boxes at the world's hint markers and the brief colour wash
 * after a layer switch. For each marker on the active layer, draw_hints turns the world position
 * into a view position, and hint_box clamps it to the view and lays out four keys that are then
 * painted as given. Key widths are measured once per frame and shared by the boxes.
 */
#include <zoomfray/ui/screens/layer_hints.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/lessons.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using Align = pictor::paint::Align;
constexpr theme::Packed muted = theme::pack(156, 152, 192);
constexpr theme::Packed key_face = theme::pack(46, 38, 74, 250);

} // namespace

float hint_key_width(float measured) {
    return std::max(measured + 20.0f, 52.0f);
}

// Gives the lowest centre line for a box. For a lowest card top of 600 it is 544; the box is 80 px
// tall, so it ends at 584, and the 3 px bob still leaves at least 13 px.
float hint_bottom(Vector size) {
    float top = -INFINITY;
    for (const layout::Rect &card : layout::hud_cards(size)) {
        top = std::max(top, card.y);
    }
    return top - 12.0f - 44.0f;
}

// Clamps the box's centre, then takes off half its height. The lower limit is applied last, so in
// a short view keeping off the cards wins over the 170 px minimum.
float hint_top(float y, float bottom, float clock) {
    return std::min(std::max(y, 170.0f), bottom) - 40.0f + 3.0f * std::sin(2.0f * clock);
}

std::optional<HintBox> hint_box(Vector at, Vector size, float clock, const std::array<float, 4> &widths,
                                std::uint32_t layer) {
    // Written as a negated range test so that a NaN position is rejected as well.
    if (!(at.x >= -200.0f && at.x < size.x + 200.0f)) {
        return std::nullopt;
    }
    // Three gaps of 8 px plus 18 px extra for the separator in the middle.
    float inner = 8.0f * 3.0f + 18.0f;
    for (const float w : widths) {
        inner += w;
    }
    const float hb = (inner + 32.0f) / 2.0f;
    HintBox box;
    // The left limit is applied last, so a box too wide for the view keeps its left margin.
    box.centre_x = std::max(hb + 16.0f, std::min(at.x, size.x - hb - 16.0f));
    box.top = hint_top(at.y, hint_bottom(size), clock);
    box.width = inner + 32.0f;
    const std::uint32_t above = layer + 1;
    // Layer 0 has nothing below it and the subtraction would wrap around, so it names itself.
    const std::uint32_t below = layer == 0 ? 0 : layer - 1;
    float kx = box.centre_x - inner / 2.0f;
    for (std::size_t j = 0; j < 4; ++j) {
        if (j == 2) {
            // The gap after the second key is already in kx, so 5 px more is the middle of the 26
            // px between the keys. With four 52 px keys, the separator falls exactly on centre_x.
            box.separator_x = kx + 5.0f;
            kx += 18.0f;
        }
        box.keys[j] = {hint_captions[j], kx, widths[j], j % 2 == 0 ? above : below};
        kx += widths[j] + 8.0f;
    }
    return box;
}

void draw_hints(pictor::Canvas &canvas, const Frame &frame, const run::Run &run) {
    const Vector size{frame.width, frame.height};
    const std::uint8_t layer = run.active_layer();
    const TextStyle caption = caption_style();
    std::array<float, 4> widths{};
    for (std::size_t j = 0; j < 4; ++j) {
        widths[j] = hint_key_width(frame.measure(canvas, hint_captions[j], caption));
    }
    const world::view::ViewTransform view =
        scene::layer_view(run.camera, scene::view_scale(size), float(layer));
    for (const world::markers::Hint &hint : run.world.markers.hints) {
        if (hint.marker.layer != layer) {
            continue;
        }
        // The transformed position is relative to the middle of the view, so half the size moves
        // it to corner-based coordinates.
        const Vector at = view.apply(hint.marker.position) + size * 0.5f;
        const std::optional<HintBox> box = hint_box(at, size, frame.time, widths, layer);
        if (!box) {
            continue;
        }
        kit::slanted_panel(canvas, frame, {box->centre_x - box->width / 2.0f, box->top, box->width, 80.0f},
                           kit::Accent::plain());
        frame.text(canvas, {box->centre_x, box->top + 18.0f}, "Switch layer",
                   {18.0f, ink::paper, Align::Center, Face::ExtraBold});
        frame.text(canvas, {box->separator_x, box->top + 54.0f}, "\xc2\xb7",
                   {18.0f, muted, Align::Center, Face::Light});
        for (const HintKey &key : box->keys) {
            pictor::path::Path face;
            face.rounded_rect(Vector{key.left, box->top + 39.0f}, Vector{key.width, 30.0f}, 6.0f);
            canvas.fill_path(face, pictor::paint::Paint::color(theme::to_color(key_face)));
            canvas.stroke_path(face,
                               pictor::paint::Paint::color(theme::to_color(theme::layer_color(key.layer))),
                               pictor::paint::StrokeSettings(2.0f));
            frame.text(canvas, {key.left + key.width / 2.0f, box->top + 54.0f}, key.caption, caption);
        }
    }
}

// Fades from 48 at a timer of 0.35 to 0, with 24 at 0.175. A world with a single layer gets no
// wash. The clamp comes before the cast because a float outside the byte's range must not be
// converted.
std::uint8_t layer_tint_alpha(std::size_t layers, float timer) {
    if (layers < 2 || !(timer > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::clamp(48.0f * timer / 0.35f, 0.0f, 255.0f));
}

void draw_layer_tint(pictor::Canvas &canvas, Vector size, const run::Run &run) {
    const std::uint8_t alpha = layer_tint_alpha(run.world.layers.size(), run.switched_flash);
    if (alpha == 0) {
        return;
    }
    pictor::path::Path whole;
    whole.move_to(Vector{0.0f, 0.0f});
    whole.line_to(Vector{size.x, 0.0f});
    whole.line_to(Vector{size.x, size.y});
    whole.line_to(Vector{0.0f, size.y});
    whole.close();
    canvas.fill_path(whole, pictor::paint::Paint::color(theme::to_color(
                                theme::with_alpha_byte(theme::layer_color(run.active_layer()), alpha))));
}

} // namespace zoomfray::ui::screens
