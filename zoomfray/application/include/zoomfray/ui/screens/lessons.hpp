#pragma once
// The tutorial's lesson panel: the lesson badge, the title (or the praise), the instruction, the row
// of key caps and the progress bar; past the last lesson only the closing words.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/ui/frame.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens {

struct Lesson {
    std::string_view title;
    std::string_view instruction;
    std::span<const std::string_view> caps; // left to right
};

// Lesson i of the nineteen; none past the last.
std::optional<Lesson> lesson(std::size_t i);
// "LESSON {i + 1} / 19".
std::string lesson_badge(std::size_t i);
// The heading: "Nice!" while the praise runs, else the lesson's title.
std::string_view lesson_heading(const Lesson &lesson, float praise);

// The caption style of key caps and hint keys.
TextStyle caption_style();
// A key cap's width for a caption measuring m pixels: max(m + 24, 36).
float keycap_width(float measured);
// The left edges of a row of caps of the widths with 8 px gaps, centred on cx.
std::vector<float> keycap_lefts(std::span<const float> widths, float cx);

// The lesson's row of key caps centred on cx.
void keycaps(pictor::Canvas &canvas, const Frame &frame, const Lesson &lesson, float cx);
// The whole panel for lesson index i (19 and beyond: the tutorial is complete).
void draw_lesson_panel(pictor::Canvas &canvas, const Frame &frame, std::size_t i, float praise);

} // namespace zoomfray::ui::screens
