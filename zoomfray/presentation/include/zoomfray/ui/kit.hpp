#pragma once
// The slanted-panel kit: the shapes every menu, card and HUD element is drawn from. Parallelograms
// lean right by 22 % of their height (at most 24 px, at most a quarter of their width). Nothing is kept
// between calls: each routine builds its paths from its arguments and draws them at once, in window
// pixels with y down. The geometry functions are pure and shared with the drawing.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <pictor/color.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens::kit {

using layout::Rect;
using quadrel::vector::Vector;

// Corners in order: top left, top right, bottom right, bottom left.
using Quad = std::array<Vector, 4>;

// The look of a slanted panel; `color` is the accent strip of a Custom panel only.
struct Accent {
    enum class Kind : std::uint8_t { Plain = 0, Selected = 1, Custom = 2 };
    Kind kind = Kind::Plain;
    theme::Packed color = 0;

    static constexpr Accent plain() { return {Kind::Plain, 0}; }
    static constexpr Accent selected() { return {Kind::Selected, 0}; }
    static constexpr Accent custom(theme::Packed color) { return {Kind::Custom, color}; }

    friend constexpr bool operator==(Accent, Accent) = default;
};

// min(0.22 h, 24, 0.25 w).
float slant(float w, float h);
// (x + s, y), (x + w, y), (x + w − s, y + h), (x, y + h).
Quad quad(Rect rect, float s);
// The quad with the slant rule's slant.
Quad slanted_quad(Rect rect);

// The alpha byte of the selected panel's glow at a shell time: 63 to 153, period 2π/5 s.
std::uint8_t glow_alpha(float time);

// The fill of a stat bar at a fraction: none when it would be 1 px wide or less.
std::optional<Quad> stat_fill(Rect rect, float fraction);
// The overflow of a speed bar past its end: none up to the value 1; at 3 and above 0.35 w + s long.
std::optional<Quad> speed_overflow(Rect rect, float value);

// One moving streak of `streaks`: the clipped rectangle and its gradient from `from_x` (transparent)
// to `to_x` (alpha byte `alpha`); none when nothing of it lies in the rectangle.
struct Streak {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float from_x = 0.0f;
    float to_x = 0.0f;
    std::uint8_t alpha = 0;
};
std::optional<Streak> streak(Rect rect, std::uint32_t index, std::uint32_t count, float time,
                             std::uint8_t color_alpha);

// A closed path through the points; empty for no points.
pictor::path::Path polygon(std::span<const Vector> points);
// Fills the closed polygon with one colour; nothing for no points.
void fill_polygon(pictor::Canvas &canvas, std::span<const Vector> points, pictor::color::Color color);

void slanted_panel(pictor::Canvas &canvas, const Frame &frame, Rect rect, Accent accent);
void slanted_outline(pictor::Canvas &canvas, Rect rect, theme::Packed color, float line_width);
// A screen title centred on the view at height y, with its underline bars.
void title_banner(pictor::Canvas &canvas, const Frame &frame, std::string_view text, float y);
void name_plate(pictor::Canvas &canvas, const Frame &frame, Rect rect, theme::Packed color,
                std::string_view text);
// A small tag whose text starts at x, centred on y; returns its width.
float badge(pictor::Canvas &canvas, const Frame &frame, Vector position, std::string_view text,
            theme::Packed color);
// Thin horizontal streaks drifting right to left inside the rectangle, wrapping around.
void streaks(pictor::Canvas &canvas, const Frame &frame, Rect rect, std::uint32_t count, theme::Packed color);
void stat_bar(pictor::Canvas &canvas, Rect rect, float fraction, theme::Packed color);
// A bar for speeds up to three times the reference: past 1 it overflows its end in gold.
void speed_bar(pictor::Canvas &canvas, Rect rect, float value, theme::Packed color);

} // namespace zoomfray::ui::screens::kit
