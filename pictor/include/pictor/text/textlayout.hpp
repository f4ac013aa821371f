#pragma once
// Shaped glyphs, text metrics and the shaping of a string into positioned glyphs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/text/font_id.hpp>
#include <pictor/text/settings.hpp>

namespace pictor::text {
class TextContextImpl;
namespace font {
class Font;
}
} // namespace pictor::text

namespace pictor::text::textlayout {

struct ShapedGlyph {
    // Byte offset, in the whole string, of the glyph's cluster.
    std::size_t byte_index = 0;
    FontId font_id;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float advance_x = 0.0f;
    float advance_y = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    char32_t character = 0;
    // 0 for a missing glyph and for shaper ids of 65536 and above.
    std::uint16_t glyph_index = 0;
};

struct ShapedWord {
    std::vector<ShapedGlyph> glyphs;
    // Sum of advance_x plus letter spacing over the glyphs.
    float width = 0.0f;
};

struct TextMetrics {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // In visual order.
    std::vector<ShapedGlyph> glyphs;
    std::size_t final_byte_index = 0;
};

enum class Direction : std::uint8_t { None = 0, LeftToRight = 1, RightToLeft = 2 };

// The key of both shaping caches. Besides size, text hash, fonts and variations it holds the text itself,
// the direction and the letter spacing, so that equal hashes or other spacings never share an entry.
struct ShapingId {
    std::uint32_t size = 0;
    std::uint64_t text_hash = 0;
    std::array<OptionalFontId, 8> font_ids{};
    std::uint64_t variations_hash = 0;
    std::string text;
    Direction direction = Direction::None;
    std::uint32_t letter_spacing_bits = 0;

    static ShapingId make(std::string_view text, const paint::TextSettings &settings, Direction direction);
    friend bool operator==(const ShapingId &, const ShapingId &) = default;
};

struct ShapingIdHash {
    std::size_t operator()(const ShapingId &id) const noexcept;
};

// font size × 10, truncated, saturated to 0..4294967295.
std::uint32_t size_key(float font_size);

// The words of a text as byte ranges: cut at every line-break opportunity and wherever White_Space changes.
std::vector<std::pair<std::size_t, std::size_t>> break_segments(std::string_view text);

// One word with one font: the glyphs and whether the font lacks any of them.
std::pair<bool, ShapedWord> shape_word(FontId font_id, const font::Font &font,
                                       const paint::TextSettings &settings, std::string_view word,
                                       Direction direction, TextContextImpl &context);

// Shapes a line of text and lays it out at (x, y); all lengths in the caller's units.
std::expected<TextMetrics, error::ErrorKind>
shape(float x, float y, TextContextImpl &context, const paint::TextSettings &settings, std::string_view text);

// Places shaped metrics (at the origin) at (x, y) with alignment, baseline and letter spacing.
std::expected<void, error::ErrorKind> layout(float x, float y, TextContextImpl &context, TextMetrics &metrics,
                                             const paint::TextSettings &settings);

} // namespace pictor::text::textlayout
