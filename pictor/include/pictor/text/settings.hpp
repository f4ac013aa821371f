#pragma once
// The text part of a draw or measure call.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include <pictor/text/font_id.hpp>

namespace pictor::paint {

// One variation axis setting: an OpenType tag and a user-space value.
struct FontVariation {
    std::uint32_t tag = 0;
    float value = 0.0f;
};

// Up to four axis settings in insertion order.
class FontVariations {
public:
    static constexpr std::size_t capacity = 4;

    // Replaces the value of an axis already set; a fifth axis is refused (false).
    bool set(std::uint32_t tag, float value);
    std::span<const FontVariation> values() const { return {entries_.data(), count_}; }
    bool empty() const { return count_ == 0; }
    std::uint8_t count() const { return count_; }

    // SipHash-1-3 with zero keys over the pairs sorted by tag: 4 bytes of tag, 4 bytes of the value's
    // IEEE-754 bits, both little-endian. Independent of insertion order.
    std::uint64_t hash() const;

private:
    std::array<FontVariation, capacity> entries_{};
    std::uint8_t count_ = 0;
};

// A four-letter OpenType tag as a u32 ("wght" → 0x77676874).
constexpr std::uint32_t tag(const char (&t)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

enum class Baseline : std::uint8_t { Top = 0, Middle = 1, Alphabetic = 2, Bottom = 3 };
enum class Align : std::uint8_t { Left = 0, Center = 1, Right = 2 };

struct TextSettings {
    static constexpr std::size_t max_fonts = 8;

    // In order of preference; the list ends at the first empty entry.
    std::array<text::OptionalFontId, max_fonts> font_ids{};
    float font_size = 16.0f;
    // Added after every glyph's advance.
    float letter_spacing = 0.0f;
    FontVariations font_variations;
    Baseline baseline = Baseline::Alphabetic;
    Align align = Align::Left;

    // The first eight ids (more are ignored), the size, spacing 0, no variations, Alphabetic, Left.
    static TextSettings create(std::span<const text::FontId> ids, float font_size);
    static TextSettings create(std::initializer_list<text::FontId> ids, float font_size) {
        return create(std::span<const text::FontId>(ids.begin(), ids.size()), font_size);
    }
};

} // namespace pictor::paint
