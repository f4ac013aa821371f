#pragma once
// The drawing context of one frame of the screens, and the style of one UI text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <pictor/text/font_id.hpp>
#include <pictor/text/settings.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens {

// Index into Frame::fonts.
enum class Face : std::uint8_t { Light = 0, ExtraBold = 1 };

struct TextStyle {
    float size = 16.0f; // pixels
    theme::Packed color = theme::pack(255, 255, 255);
    pictor::paint::Align align = pictor::paint::Align::Left; // about the given x
    Face font = Face::Light;
};

// Rebuilt for every frame. Every text is drawn on the middle baseline: the given y is the midpoint
// between the font's ascender and descender lines.
struct Frame {
    std::array<pictor::text::FontId, 2> fonts{}; // the light face, the extra-bold face
    float width = 0.0f;                          // view width in window pixels
    float height = 0.0f;                         // view height in window pixels
    float time = 0.0f;                           // seconds since the shell was built
    float screen_time = 0.0f;                    // seconds since the current screen was entered

    // Draws the text; a failure of the canvas's text layer draws nothing.
    void text(pictor::Canvas &canvas, quadrel::vector::Vector position, std::string_view text,
              const TextStyle &style) const;
    // The width of the text in pixels; when the canvas cannot measure it, 0.6 × size × its number of
    // characters (see character_count).
    float measure(pictor::Canvas &canvas, std::string_view text, const TextStyle &style) const;
    // The style, its size shrunk so that the text measures at most `width` pixels (never grown).
    TextStyle fit(pictor::Canvas &canvas, std::string_view text, TextStyle style, float width) const;
    // A leaning text (skewed by −0.22 radians) with a drop shadow 0.06 × size down and right.
    void display(pictor::Canvas &canvas, quadrel::vector::Vector position, std::string_view text,
                 const TextStyle &style) const;
};

// The number of Unicode scalar values of UTF-8 text; every byte of a malformed sequence counts as one.
std::size_t character_count(std::string_view text);

} // namespace zoomfray::ui::screens
