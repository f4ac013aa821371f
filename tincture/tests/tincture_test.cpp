/*
 * Tests colour parsing, its error messages and the channel conversions. Tables of fixed texts pin
 * down names, each accepted length and each kind of error, and a seeded random run then compares
 * the parser's refusals with a separately written rule. The expected errors depend on the parser's
 * order: name first, then length, then the leftmost bad digit.
 */
#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tincture/color.hpp>
#include <vector>

namespace {

using tincture::Color;
using tincture::ColorParsingError;
using Hex = ColorParsingError::InvalidHexCharacter;
using Length = ColorParsingError::InvalidLength;

// A text and the colour it must parse to, shared by the name and digit tests.
struct Case {
    std::string text;
    Color expected;
};

TEST(ColorFromStr, NamesInAnyAsciiCase) {
    const std::vector<Case> cases = {
        {"red", {255, 0, 0, 255}},       {"RED", {255, 0, 0, 255}},    {"rEd", {255, 0, 0, 255}},
        {"MAGENTA", {255, 0, 255, 255}}, {"black", {0, 0, 0, 255}},    {"Green", {0, 255, 0, 255}},
        {"blue", {0, 0, 255, 255}},      {"cYAN", {0, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}},
        {"WHITE", {255, 255, 255, 255}},
    };
    for (const auto &c : cases) {
        // The text is appended to the failure message, since the loop would otherwise not show
        // which row failed.
        EXPECT_EQ(Color::from_str(c.text), c.expected) << c.text;
    }
}

// Covers lengths 1, 2, 3, 4, 6 and 8 in both letter cases. Single digits are doubled, so the last
// digit of "f008" gives alpha 8 * 17 = 136, while the pair "80" gives 128.
TEST(ColorFromStr, EveryHexLength) {
    const std::vector<Case> cases = {
        {"f", {255, 255, 255, 255}},
        {"8", {136, 136, 136, 255}},
        {"0", {0, 0, 0, 255}},
        {"80", {128, 128, 128, 255}},
        {"f00", {255, 0, 0, 255}},
        {"f008", {255, 0, 0, 136}},
        {"ff8000", {255, 128, 0, 255}},
        {"FF8000", {255, 128, 0, 255}},
        {"ff800080", {255, 128, 0, 128}},
        {"0123", {0x00, 0x11, 0x22, 0x33}},
        {"a1B2c3", {0xA1, 0xB2, 0xC3, 255}},
        {"deadBEEF", {0xDE, 0xAD, 0xBE, 0xEF}},
        // Names take precedence only when the whole text is one; these are digits.
        {"bee", {0xBB, 0xEE, 0xEE, 255}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Color::from_str(c.text), c.expected) << c.text;
    }
}

TEST(ColorFromStr, Errors) {
    struct ErrorCase {
        std::string text;
        ColorParsingError expected;
        std::string message;
    };
    // The rows separate the two kinds of error. "ff8000 " has seven bytes and fails on length
    // although its space is also no digit; " red" has an allowed four bytes, so the space itself
    // is reported.
    const std::vector<ErrorCase> cases = {
        {"12345", Length{5}, "Invalid length 5 - expected 1, 2, 3, 4, 6 or 8"},
        {"#ff8000", Length{7}, "Invalid length 7 - expected 1, 2, 3, 4, 6 or 8"},
        {"", Length{0}, "Invalid length 0 - expected 1, 2, 3, 4, 6 or 8"},
        {"ff8000 ", Length{7}, "Invalid length 7 - expected 1, 2, 3, 4, 6 or 8"},
        {" red", Hex{U' '}, "Invalid hex character ' '"},
        {"123456789", Length{9}, "Invalid length 9 - expected 1, 2, 3, 4, 6 or 8"},
        {"12g4", Hex{U'g'}, "Invalid hex character 'g'"},
        {"gg", Hex{U'g'}, "Invalid hex character 'g'"},
        {"0G", Hex{U'G'}, "Invalid hex character 'G'"},
        {"x", Hex{U'x'}, "Invalid hex character 'x'"},
        {"12z", Hex{U'z'}, "Invalid hex character 'z'"},
        {"1234567q", Hex{U'q'}, "Invalid hex character 'q'"},
        {"rgb", Hex{U'r'}, "Invalid hex character 'r'"},
        {" 12", Hex{U' '}, "Invalid hex character ' '"},
        // "reD" is a name, "re" + 'D' in four bytes is not.
        {"reDs", Hex{U'r'}, "Invalid hex character 'r'"},
        // A byte of a multi-byte character shows as the Latin-1 character of its value.
        {"\xC3\xA9", Hex{U'\u00C3'}, "Invalid hex character '\u00C3'"},
        {"0\xE2\x82\xAC", Hex{U'\u00E2'}, "Invalid hex character '\u00E2'"},
    };
    for (const auto &c : cases) {
        const auto result = Color::from_str(c.text);
        // Stops the test here on an unexpected success, because error() may only be called when
        // there is no value.
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), c.expected) << c.text;
        // The message is checked through both the function and the fmt formatter, which must
        // agree.
        EXPECT_EQ(to_string(result.error()), c.message);
        EXPECT_EQ(fmt::format("{}", result.error()), c.message);
    }
}

// When both digits are bad the first is reported, and a bad second digit is reported only after a
// good first one.
TEST(ComponentFromBytes, PairsAndTheFirstBadDigit) {
    EXPECT_EQ(tincture::component_from_bytes('8', '0'), 128);
    EXPECT_EQ(tincture::component_from_bytes('F', 'f'), 255);
    EXPECT_EQ(tincture::component_from_bytes('0', 'a'), 10);
    EXPECT_EQ(tincture::component_from_bytes('g', 'h').error(), ColorParsingError(Hex{U'g'}));
    EXPECT_EQ(tincture::component_from_bytes('1', 'h').error(), ColorParsingError(Hex{U'h'}));
    // A byte above 0x7F can be negative as a char, so this checks that it comes back as 0xFF and
    // not sign-extended.
    EXPECT_EQ(tincture::component_from_bytes('\xFF', '0').error(), ColorParsingError(Hex{U'\u00FF'}));
}

TEST(Color, ChannelConversions) {
    // Alpha 51 is chosen because 51 / 255 is 0.2.
    const Color c{255, 128, 0, 51};
    EXPECT_EQ(c.to_array(), (std::array<std::uint8_t, 4>{255, 128, 0, 51}));
    EXPECT_EQ(Color::from_array(c.to_array()), c);
    const auto f = c.to_f32();
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(f[2], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 0.2f);
    // Differs in alpha alone, so equality has to take that channel into account.
    EXPECT_NE((Color{1, 2, 3, 4}), (Color{1, 2, 3, 5}));
}

// Reference rule, written independently of the parser: valid exactly when the length is
// allowed and every byte is a hex digit (or the text is a name).
bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks which error a refused text gets. Accepted texts are only counted; their colours are
// covered by the fixed tables above.
TEST(ColorFuzz, RandomTextsGiveColoursOrTheRightError) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    using namespace std::string_literals;
    // The s suffix keeps the zero byte and the letters after it; a plain literal converted to a
    // string would end at that byte. The letters are those of colour names and digits, with a few
    // invalid ones.
    const std::string alphabet = "0123456789abcdefABCDEFgxz #\t\n\xC3\xFF\x00redbluwhitGREN"s;
    std::size_t parsed = 0;
    for (int round = 0; round < 5000; ++round) {
        // Lengths run from 0 to 10, so both allowed and refused lengths occur.
        std::string text(random() % 11, ' ');
        for (auto &c : text) {
            // About one byte in eight is arbitrary; the rest come from the alphabet, which makes
            // valid texts frequent enough to matter.
            c = random() % 8 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        const auto result = Color::from_str(text);
        const auto n = text.size();
        const bool allowed = n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8;
        if (result) {
            ++parsed;
            continue;
        }
        if (!allowed) {
            EXPECT_EQ(result.error(), ColorParsingError(Length{n}));
        } else {
            // Finds the leftmost byte that is not a digit, which is the one the parser must name.
            std::size_t first = 0;
            while (first < n && is_hex(text[first])) {
                ++first;
            }
            // A refused text of allowed length must contain a bad byte. Stopping here also keeps
            // the next check from indexing at the end of the text.
            ASSERT_LT(first, n) << "all digits but refused";
            EXPECT_EQ(result.error(),
                      ColorParsingError(Hex{static_cast<char32_t>(static_cast<unsigned char>(text[first]))}));
        }
        EXPECT_FALSE(to_string(result.error()).empty());
    }
    // Guards against a run in which nearly everything is refused and acceptance goes untested.
    EXPECT_GT(parsed, 100u);
}

} // namespace
