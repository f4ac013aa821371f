#pragma once
// The small pieces the screens share around their lists: the hint band at the bottom of the view,
// the scroll arrows, the dimming veil, the toast, the medal badge and the time text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

// "m:ss.cc": the seconds (0 when not above 0) in hundredths, rounded and saturated to 32 bits.
std::string format_time(float seconds);

// The band along the bottom of the view with the text centred on it.
void hint(pictor::Canvas &canvas, const Frame &frame, std::string_view text);
// The hint's font size: 18, smaller when the text would not fit the view less 32 pixels.
float hint_size(pictor::Canvas &canvas, const Frame &frame, std::string_view text);

// An orange triangle centred on the view, its tip pointing up (d = −1) or down (+1), bobbing 3 px.
void scroll_arrow(pictor::Canvas &canvas, float width, float time, float y, float d);
std::array<quadrel::vector::Vector, 3> scroll_arrow_points(float width, float time, float y, float d);

// The whole view veiled in ink at the amount (clamped to 0..1).
void draw_dim(pictor::Canvas &canvas, const Frame &frame, float amount);
// The veil's alpha byte.
std::uint8_t dim_alpha(float amount);

// The shell's toast, when it shows one: a panel near the bottom rising in and fading out.
void draw_toast(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
// The toast's alpha and panel at an age in seconds; the panel widens past 440 to hold a text that
// wide (24 px in from the view's sides at most).
float toast_alpha(float age);
layout::Rect toast_panel(const Frame &frame, float age, float text_width = 0.0f);

// A medal disc: gold, silver or bronze filled and rimmed, the empty ring for 255; nothing else is
// drawn for other bytes.
void medal_badge(pictor::Canvas &canvas, quadrel::vector::Vector centre, float radius, std::uint8_t medal);

} // namespace zoomfray::ui::screens
