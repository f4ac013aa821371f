/*
 * Pins down the smallest reading steps of the track format: trimming, tokens, numbers, booleans,
 * directives and the writing of numbers. The functions work on short texts and return a value or a
 * ParseError, whose message names the line and the field passed in by the caller. The tables list
 * accepted and refused spellings side by side, so a change in the grammar shows up as one named
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tunesmith/track/format/lexical.hpp>

namespace tf = tunesmith::track::format;

namespace {

std::string message_of(const tf::ParseError &e) {
    return tf::to_string(e);
}

// White space is judged by Unicode property, not by ASCII alone: the no-break space, ideographic
// space and line separator are cut off, and the space inside "a b" stays.
TEST(Lexical, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(tf::trim(" \t\u00a0a b\u3000\u2028"), "a b");
    EXPECT_EQ(tf::trim("\u200b x"), "\u200b x"); // zero-width space is not White_Space
    EXPECT_EQ(tf::trim("\u2000\u200a"), "");
    // A lone 0xff byte is not valid UTF-8. It counts as content and ends the trimming.
    EXPECT_EQ(tf::trim("\xff "), "\xff");
    // The first run of white space divides the text, and the rest is trimmed at both ends. Text
    // without white space gives an empty rest.
    const auto split = tf::split_first_whitespace("@tempo\u00a0 120  ");
    EXPECT_EQ(split.head, "@tempo");
    EXPECT_EQ(split.rest, "120");
    EXPECT_EQ(tf::split_first_whitespace("@layer").rest, "");
}

TEST(Lexical, TokensSplitAtWhiteSpaceRuns) {
    EXPECT_EQ(tf::split_tokens(" a\u2003 bb\tc "), (std::vector<std::string_view>{"a", "bb", "c"}));
    tf::Tokens tokens("x y");
    // peek leaves the token in place, so the next call still returns "x".
    EXPECT_EQ(tokens.peek(), "x");
    EXPECT_EQ(tokens.next(), "x");
    EXPECT_EQ(tokens.next(), "y");
    EXPECT_FALSE(tokens.next());
    EXPECT_FALSE(tokens.peek());
}

TEST(Lexical, FloatsInDecimalSyntax) {
    // Magnitudes beyond a float's range are values and not errors: 1e50 becomes infinity, and
    // 1e-400 becomes 0. A digit is needed on one side of the point at least, so ".25" and "+4."
    // both pass.
    const std::vector<std::pair<std::string, float>> good{
        {"2", 2.0f},     {"-0.5", -0.5f},   {".25", 0.25f},     {"1e3", 1000.0f},      {"+4.", 4.0f},
        {"1E-2", 0.01f}, {"2.5e+1", 25.0f}, {"1e50", INFINITY}, {"-1e400", -INFINITY}, {"1e-400", 0.0f},
    };
    for (const auto &[text, value] : good) {
        const auto parsed = tf::parse_float(text, 1, "x");
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
    for (const std::string text : {"inf", "-Infinity", "INF", "+iNfInItY"}) {
        const auto parsed = tf::parse_float(text, 1, "x");
        ASSERT_TRUE(parsed) << text;
        EXPECT_TRUE(std::isinf(*parsed)) << text;
    }
    for (const std::string text : {"nan", "NaN", "-NAN"}) {
        const auto parsed = tf::parse_float(text, 1, "x");
        ASSERT_TRUE(parsed) << text;
        EXPECT_TRUE(std::isnan(*parsed)) << text;
    }
    // Near misses that a looser reader might accept in part, such as "0x10", "1,5" or "1e+". The
    // whole text must be a number, and a leading space is refused because trimming is the caller's
    // task.
    for (const std::string text : {"", "+", "-", ".", "e3", "1e", "1e+", "0x10", "1,5", "nan(1)", "infin",
                                   "1 2", "--1", "1.2.3", " 1"}) {
        const auto parsed = tf::parse_float(text, 7, "tempo");
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(message_of(parsed.error()), "line 7: invalid number for tempo: '" + text + "'");
    }
}

TEST(Lexical, NextFloatNeedsAToken) {
    tf::Tokens tokens("1.5");
    EXPECT_EQ(tf::parse_next_float(tokens, 2, "gain"), 1.5f);
    // The single token is used up by now, so this error says that the value is missing, not that
    // it is malformed.
    const auto missing = tf::parse_next_float(tokens, 2, "gain");
    ASSERT_FALSE(missing);
    EXPECT_EQ(message_of(missing.error()), "line 2: gain needs a value");
}

TEST(Lexical, BoolsAreExact) {
    for (const std::string text : {"1", "on", "yes", "true"}) {
        EXPECT_EQ(tf::parse_bool(text, 1, "mute"), true) << text;
    }
    // Empty text counts as false, which is why a directive written without a value does not fail.
    for (const std::string text : {"0", "no", "off", "false", ""}) {
        EXPECT_EQ(tf::parse_bool(text, 1, "mute"), false) << text;
    }
    for (const std::string text : {"Yes", "TRUE", "2", " on"}) {
        const auto parsed = tf::parse_bool(text, 3, "mute");
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(message_of(parsed.error()), "line 3: invalid bool for mute: '" + text + "'");
    }
}

// One plus sign is allowed, and the range ends at 4294967295, the largest 32-bit unsigned value.
// One more is refused and does not wrap round to 0, which is itself refused.
TEST(Lexical, PositiveIntegers) {
    EXPECT_EQ(tf::parse_positive("+7", 1, "n"), 7u);
    EXPECT_EQ(tf::parse_positive("7", 1, "n"), 7u);
    EXPECT_EQ(tf::parse_positive("4294967295", 1, "n"), 4294967295u);
    for (const std::string text : {"0", "-7", "7.0", "4294967296", "+", "", "++7", "99999999999999999999"}) {
        const auto parsed = tf::parse_positive(text, 4, "beats_per_bar");
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(message_of(parsed.error()),
                  "line 4: invalid positive integer for beats_per_bar: '" + text + "'");
    }
}

TEST(Lexical, SplitDirectives) {
    using V = std::vector<std::string_view>;
    // An @ opens a directive when a letter follows. It may stand directly after other text, as in
    // "x@b", but "skip@2" stays whole because a digit follows. Words before the first directive
    // are dropped, and a lone @ yields nothing.
    EXPECT_EQ(tf::split_directives("@volume 0.5 @pan -0.2"), (V{"volume 0.5", "pan -0.2"}));
    EXPECT_EQ(tf::split_directives("@loop 8 skip@2"), (V{"loop 8 skip@2"}));
    EXPECT_EQ(tf::split_directives("lead in @a x@b y"), (V{"a x", "b y"}));
    EXPECT_EQ(tf::split_directives("@2 @ x @"), V{});
    EXPECT_EQ(tf::split_directives("@a@b"), (V{"a", "b"}));
}

TEST(Lexical, NumbersWriteShortestAndReadBack) {
    EXPECT_EQ(tf::format_number(120.0f), "120");
    EXPECT_EQ(tf::format_number(0.1f), "0.1");
    EXPECT_EQ(tf::format_number(-2.5f), "-2.5");
    // The values include the awkward ends of the range: a subnormal, negative zero and infinity.
    for (const float v : {0.1f, 1.0f / 3.0f, 1e-30f, 3.4e38f, 1.1920929e-07f, -0.0f, 7e-45f, INFINITY}) {
        const auto back = tf::parse_float(tf::format_number(v), 1, "x");
        ASSERT_TRUE(back) << tf::format_number(v);
        // Compares bit patterns, because -0.0f == 0.0f holds and a lost sign would otherwise go
        // unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(v))
            << tf::format_number(v);
    }
}

} // namespace
