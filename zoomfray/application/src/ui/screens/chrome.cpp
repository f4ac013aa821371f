/*
 * Draws pieces that several screens share: run times as text, the bottom hint strip, bobbing
 * scroll arrows, the dimming layer, the toast and the medal disc. Small functions work out sizes,
 * points and opacities from plain numbers, and the drawing functions beside them pass the results
 * to the canvas. Nothing is kept between calls: movement comes from the clock or age the caller
 * hands in.
 */
#include <zoomfray/ui/screens/chrome.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/kit.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Paint;
using quadrel::vector::Vector;
using theme::pack;

constexpr theme::Packed ink_dark = pack(20, 18, 36);
constexpr theme::Packed ring = pack(96, 92, 128);
constexpr theme::Packed rim = pack(242, 240, 255, 204);

// NaN fails the comparison and comes out as 0, so a toast or dim with such an input is fully
// transparent.
float clamp_unit(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

} // namespace

// Rounds to whole hundredths before splitting, so a carry reaches the minutes: 59.999 becomes 6000
// and prints 1:00.00, not 0:60.00. Negative and NaN times print 0:00.00.
std::string format_time(float seconds) {
    const float hundredths = seconds > 0.0f ? std::round(seconds * 100.0f) : 0.0f;
    const auto c = tallyn::saturating_cast<std::uint32_t>(hundredths);
    return fmt::format("{}:{:02}.{:02}", c / 6000, (c / 100) % 60, c % 100);
}

// Measures at size 18 and scales down in proportion to leave 16 px free on each side: a 960 px
// text in an 800 px view gets 18 * 768 / 960 = 14.4. A text that fits keeps 18.
float hint_size(pictor::Canvas &canvas, const Frame &frame, std::string_view text) {
    const TextStyle probe{18.0f, 0, pictor::paint::Align::Center, Face::Light};
    const float width = frame.measure(canvas, text, probe);
    return 18.0f * std::min((frame.width - 32.0f) / std::max(width, 1.0f), 1.0f);
}

void hint(pictor::Canvas &canvas, const Frame &frame, std::string_view text) {
    const float w = frame.width;
    const float h = frame.height;
    // The slant is 0.22 of the band's 34 px height, but at most a quarter of its width.
    const float s = std::min(0.25f * (w + 40.0f), 7.48f);
    // The band reaches 20 px past both sides of the view, which keeps its slanted ends out of
    // sight.
    const std::array<Vector, 4> band{Vector{s - 20.0f, h - 42.0f}, Vector{w + 20.0f, h - 42.0f},
                                     Vector{w + 20.0f - s, h - 8.0f}, Vector{-20.0f, h - 8.0f}};
    kit::fill_polygon(canvas, band, theme::to_color(pack(20, 18, 36, 209)));
    pictor::path::Path line;
    line.move_to({0.0f, h - 42.0f});
    line.line_to({w, h - 42.0f});
    canvas.stroke_path(line, Paint::color(theme::to_color(pack(255, 138, 30, 153))),
                       pictor::paint::StrokeSettings(2.0f));
    const TextStyle style{hint_size(canvas, frame, text), pack(242, 240, 255, 217),
                          pictor::paint::Align::Center, Face::Light};
    frame.text(canvas, {w / 2.0f, h - 25.0f}, text, style);
}

// d is 1 for an arrow pointing down and -1 for one pointing up; it mirrors the triangle about y
// and makes the bob run up to 3 px towards the tip.
std::array<Vector, 3> scroll_arrow_points(float width, float time, float y, float d) {
    const float g = 3.0f * d * (0.5f + 0.5f * std::sin(5.0f * time));
    return {Vector{width / 2.0f - 14.0f, y - 6.0f * d + g}, Vector{width / 2.0f + 14.0f, y - 6.0f * d + g},
            Vector{width / 2.0f, y + 8.0f * d + g}};
}

void scroll_arrow(pictor::Canvas &canvas, float width, float time, float y, float d) {
    kit::fill_polygon(canvas, scroll_arrow_points(width, time, y, d), theme::to_color(ink::orange));
}

std::uint8_t dim_alpha(float amount) {
    return tallyn::saturating_cast<std::uint8_t>(clamp_unit(amount) * 255.0f);
}

void draw_dim(pictor::Canvas &canvas, const Frame &frame, float amount) {
    const std::array<Vector, 4> view{Vector{0.0f, 0.0f}, Vector{frame.width, 0.0f},
                                     Vector{frame.width, frame.height}, Vector{0.0f, frame.height}};
    kit::fill_polygon(canvas, view, theme::to_color(theme::with_alpha_byte(ink_dark, dim_alpha(amount))));
}

// Full until age 2.17, then falls in a straight line to 0 at 2.5; age 2.3 gives 0.6.
float toast_alpha(float age) {
    return clamp_unit((2.5f - age) * 3.0f);
}

constexpr float toast_margin = 48.0f; // of a toast's panel around its text, both sides

// The panel climbs 20 px during the first sixth of a unit of age. The view's limit is applied
// after the 440 px minimum, so it wins in a narrow view.
layout::Rect toast_panel(const Frame &frame, float age, float text_width) {
    const float rise = std::min(6.0f * std::max(age, 0.0f), 1.0f);
    const float w =
        std::min(std::max(440.0f, text_width + toast_margin), std::max(frame.width - 48.0f, 0.0f));
    return {frame.width / 2.0f - w / 2.0f, frame.height - 110.0f - 20.0f * rise, w, 48.0f};
}

void draw_toast(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    if (!shell.toast) {
        return;
    }
    canvas.save();
    canvas.set_global_alpha(toast_alpha(shell.toast_age));
    TextStyle style{21.6f, ink::gold, pictor::paint::Align::Center, Face::ExtraBold};
    // Measured at full size, because both the panel width and the shrink factor below start from
    // it.
    const float width = frame.measure(canvas, *shell.toast, style);
    const layout::Rect panel = toast_panel(frame, shell.toast_age, width);
    // A text wider than the view allows shrinks to the panel.
    style.size *= std::min((panel.w - toast_margin) / std::max(width, 1.0f), 1.0f);
    kit::slanted_panel(canvas, frame, panel, kit::Accent::plain());
    frame.text(canvas, {frame.width / 2.0f, panel.y + 24.0f}, *shell.toast, style);
    canvas.restore();
}

// 255 stands for no medal and draws an empty ring; 0 to 2 index the colours, which must stay in
// the numeric order of shell::Medal. Other values draw nothing.
void medal_badge(pictor::Canvas &canvas, Vector centre, float radius, std::uint8_t medal) {
    pictor::path::Path disc;
    disc.ellipse(centre, {radius, radius});
    if (medal == 255) {
        canvas.stroke_path(disc, Paint::color(theme::to_color(ring)),
                           pictor::paint::StrokeSettings(0.2f * radius));
        return;
    }
    static constexpr std::array<theme::Packed, 3> colors{pack(255, 200, 50), pack(200, 210, 224),
                                                         pack(208, 128, 72)};
    if (medal >= colors.size()) {
        return;
    }
    canvas.fill_path(disc, Paint::color(theme::to_color(colors[medal])));
    canvas.stroke_path(disc, Paint::color(theme::to_color(rim)),
                       pictor::paint::StrokeSettings(0.15f * radius));
}

} // namespace zoomfray::ui::screens
