/*
 * Turns text into colours and parsing errors into messages. A text is first tried as a colour
 * name; otherwise its length picks the hexadecimal form, whose digits are read singly or in pairs
 * into four channels. The digit helpers report the first bad byte they meet, and that error is
 * passed up unchanged to the caller. Formatting an error later turns the stored byte value into
 * UTF-8 text.
 */
#include <optional>
#include <tincture/color.hpp>

namespace tincture {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Names must be lower case here, since only the text being matched is folded.
constexpr NamedColor named_colors[] = {
    {"black", {0, 0, 0, 255}},      {"red", {255, 0, 0, 255}},       {"green", {0, 255, 0, 255}},
    {"blue", {0, 0, 255, 255}},     {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
    {"yellow", {255, 255, 0, 255}}, {"white", {255, 255, 255, 255}},
};

// Only ASCII letters fold; every other byte must match exactly.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_name) {
    if (text.size() != lower_name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_name[i]) {
            return false;
        }
    }
    return true;
}

// The numeric value 0 to 15, or nothing for a byte that is not a digit. The caller builds the
// error, because it knows which byte to report.
std::optional<std::uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

ColorParsingError invalid_character(char c) {
    // Going through unsigned char keeps bytes above 0x7F in range: where char is signed, a direct
    // cast of 0xC3 would give 0xFFFFFFC3 instead of 0xC3.
    return ColorParsingError::InvalidHexCharacter{static_cast<char32_t>(static_cast<unsigned char>(c))};
}

// The digit written twice: d · 17.
std::expected<std::uint8_t, ColorParsingError> doubled(char c) {
    const auto digit = hex_digit(c);
    if (!digit) {
        return std::unexpected(invalid_character(c));
    }
    // Maps 0 to 15 evenly onto 0 to 255: 8 gives 136 and f gives 255, so the result always fits in
    // a byte.
    return static_cast<std::uint8_t>(*digit * 17);
}

// The code point as UTF-8, so a Latin-1 byte shows as its character.
std::string utf8_of(char32_t c) {
    // Each continuation byte carries six bits. 0xC3 takes the two-byte branch: 0xC0 | 3 is 0xC3,
    // and 0x80 | 3 is 0x83.
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// One overload per error kind; std::visit needs every alternative of the variant covered, so a new
// kind without one does not compile.
struct ToText {
    std::string operator()(ColorParsingError::InvalidHexCharacter e) const {
        return fmt::format("Invalid hex character '{}'", utf8_of(e.character));
    }
    std::string operator()(ColorParsingError::InvalidLength e) const {
        return fmt::format("Invalid length {} - expected 1, 2, 3, 4, 6 or 8", e.length);
    }
};

} // namespace

std::string to_string(const ColorParsingError &error) {
    return std::visit(ToText{}, error.kind());
}

std::expected<std::uint8_t, ColorParsingError> component_from_bytes(char high, char low) {
    // The high digit is checked first, so for "gh" the error names g.
    const auto h = hex_digit(high);
    if (!h) {
        return std::unexpected(invalid_character(high));
    }
    const auto l = hex_digit(low);
    if (!l) {
        return std::unexpected(invalid_character(low));
    }
    return static_cast<std::uint8_t>(*h * 16 + *l);
}

std::expected<Color, ColorParsingError> Color::from_str(std::string_view text) {
    // Names go before the length check: "black" has five letters, a length the switch refuses, and
    // "red" would fail on its r as three digits.
    for (const auto &named : named_colors) {
        if (equals_ignoring_ascii_case(text, named.name)) {
            return named.color;
        }
    }

    // Each channel as the text holds it: one digit doubled, or a pair; channels absent
    // from the form are opaque alpha or repeat the grey.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Fills the first count channels from one digit each and stops at the first bad one. The text
    // must hold at least count bytes, which the switch below ensures.
    const auto read_singles = [&](std::size_t count) -> std::expected<void, ColorParsingError> {
        for (std::size_t i = 0; i < count; ++i) {
            auto v = doubled(text[i]);
            if (!v) {
                return std::unexpected(v.error());
            }
            channels[i] = *v;
        }
        return {};
    };
    // The same with two digits per channel, so the text must hold 2 * count bytes.
    const auto read_pairs = [&](std::size_t count) -> std::expected<void, ColorParsingError> {
        for (std::size_t i = 0; i < count; ++i) {
            auto v = component_from_bytes(text[2 * i], text[2 * i + 1]);
            if (!v) {
                return std::unexpected(v.error());
            }
            channels[i] = *v;
        }
        return {};
    };

    // Starts out as success; each accepted length replaces it, and other lengths return early.
    std::expected<void, ColorParsingError> read;
    bool grey = false;
    switch (text.size()) {
    case 1:
        read = read_singles(1);
        grey = true;
        break;
    case 2:
        // Two digits are one grey level, not two channels: "80" gives 128.
        read = read_pairs(1);
        grey = true;
        break;
    case 3:
        read = read_singles(3);
        break;
    case 4:
        read = read_singles(4);
        break;
    case 6:
        read = read_pairs(3);
        break;
    case 8:
        read = read_pairs(4);
        break;
    // Length is judged before any digit, so "#ff8000" is reported as length 7 and not for its "#".
    default:
        return std::unexpected(ColorParsingError::InvalidLength{text.size()});
    }
    if (!read) {
        return std::unexpected(read.error());
    }
    // Green and blue copy the one level read, while alpha keeps its initial 255: "8" becomes 136,
    // 136, 136, 255.
    if (grey) {
        channels[1] = channels[0];
        channels[2] = channels[0];
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

} // namespace tincture
