#pragma once
// RGBA colours of four 8-bit channels, read from colour names and hexadecimal text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <variant>

namespace tincture {

// Why a text is not a colour.
class ColorParsingError {
public:
    // A byte that is not a hexadecimal digit, as the character whose code is the byte's value
    // (so a byte of a multi-byte character shows as a Latin-1 character).
    struct InvalidHexCharacter {
        char32_t character;
        friend bool operator==(InvalidHexCharacter, InvalidHexCharacter) = default;
    };
    // The length of the text in bytes.
    struct InvalidLength {
        std::size_t length;
        friend bool operator==(InvalidLength, InvalidLength) = default;
    };
    using Kind = std::variant<InvalidHexCharacter, InvalidLength>;

    ColorParsingError(InvalidHexCharacter e) : kind_(e) {}
    ColorParsingError(InvalidLength e) : kind_(e) {}

    const Kind &kind() const { return kind_; }

    friend bool operator==(const ColorParsingError &, const ColorParsingError &) = default;

private:
    Kind kind_;
};

// "Invalid hex character '{}'" or "Invalid length {} - expected 1, 2, 3, 4, 6 or 8".
std::string to_string(const ColorParsingError &error);

// 0 is none, 255 is full; alpha 255 is opaque. Every channel starts at 0, so Color{}
// is transparent black and all four channels are always given explicitly.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // A colour name in any ASCII case (black, red, green, blue, cyan, magenta, yellow, white)
    // or 1, 2, 3, 4, 6 or 8 hexadecimal digits. The text is used as is: no trimming, no "#".
    static std::expected<Color, ColorParsingError> from_str(std::string_view text);

    // The channels in the order red, green, blue, alpha.
    static constexpr Color from_array(std::array<std::uint8_t, 4> rgba) {
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    constexpr std::array<std::uint8_t, 4> to_array() const { return {r, g, b, a}; }
    // Each channel divided by 255: red, green, blue, alpha in 0..1, not premultiplied.
    constexpr std::array<float, 4> to_f32() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }

    friend constexpr bool operator==(Color, Color) = default;
};

// The value of two hexadecimal digits, high digit first; a non-digit gives InvalidHexCharacter
// holding the first of the two that is not one.
std::expected<std::uint8_t, ColorParsingError> component_from_bytes(char high, char low);

} // namespace tincture

template <> struct fmt::formatter<tincture::ColorParsingError> : fmt::formatter<std::string_view> {
    auto format(const tincture::ColorParsingError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(tincture::to_string(error), ctx);
    }
};
