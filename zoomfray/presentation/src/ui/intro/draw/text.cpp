// The intro's text operations and the flash.
#include <zoomfray/ui/intro/draw.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <pictor/canvas.hpp>
#include <pictor/text/textlayout.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro::draw {

namespace {

constexpr float lean = -0.22f;

} // namespace

void text(pictor::Canvas &canvas, pictor::text::FontId font, Vector position, std::string_view text,
          float size, theme::Packed color, pictor::paint::Align align) {
    auto settings = pictor::paint::TextSettings::create({font}, size);
    // With the middle baseline, callers pass the vertical centre of the line, which is what lets a
    // word scale about its own middle.
    settings.baseline = pictor::paint::Baseline::Middle;
    settings.align = align;
    // A text the font cannot lay out draws nothing.
    (void)canvas.fill_text(position.x, position.y, text, settings,
                           pictor::paint::Paint::color(theme::to_color(color)));
}

// Builds the outline from twelve copies of the words set in a circle, then lays the fill over
// them. The fill must come last, or the copies would cover it.
void outlined_text(pictor::Canvas &canvas, pictor::text::FontId font, std::string_view words, float size,
                   theme::Packed fill, theme::Packed outline) {
    // Size 100 gives an outline of 4.5; below a size of about 44 the minimum of 2 applies.
    const float offset = std::max(0.045f * size, 2.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) / 12.0f * 2.0f * std::numbers::pi_v<float>;
        canvas.save();
        // Moving before skewing keeps the circle of copies round; the other order would slant the
        // offsets as well.
        canvas.translate(std::cos(a) * offset, std::sin(a) * offset);
        canvas.skew_x(lean);
        text(canvas, font, {0, 0}, words, size, outline, pictor::paint::Align::Center);
        canvas.restore();
    }
    canvas.save();
    canvas.skew_x(lean);
    text(canvas, font, {0, 0}, words, size, fill, pictor::paint::Align::Center);
    canvas.restore();
}

void draw_text_banner(pictor::Canvas &canvas, pictor::text::FontId font, Vector position, float size,
                      std::string_view words, float time, theme::Packed color) {
    // The negation also turns away a NaN time.
    if (!(time >= 0.0f)) {
        return;
    }
    // Doubled so that it serves both uses: the first half of the pop brings the opacity to 1, and
    // the whole takes the scale from 3 to 1. An overshoot to 2.2 gives 0.8.
    const float o = 2.0f * transition::motion::back_out(time / 0.14f);
    const float a = std::clamp(o, 0.0f, 1.0f);
    canvas.save();
    canvas.translate(position.x, position.y);
    // From three times the size down to it, dipping below on the overshoot.
    canvas.scale(3.0f - o, 3.0f - o);
    outlined_text(canvas, font, words, size, palette::faded(color, a), palette::faded(palette::ink, a));
    canvas.restore();
}

void draw_flash(pictor::Canvas &canvas, Vector size, float strength) {
    // Nothing is painted for zero, negative or NaN strength.
    if (!(strength > 0.0f)) {
        return;
    }
    const std::array<Vector, 4> window{Vector{0, 0}, Vector{size.x, 0}, size, Vector{0, size.y}};
    transition::motion::fill_polygon(canvas, window, palette::faded(palette::cream, strength));
}

} // namespace zoomfray::ui::intro::draw
