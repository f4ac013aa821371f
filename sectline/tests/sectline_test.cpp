/*
 * Checks sectline's line splitting, white-space handling, header parsing and stateful parser
 * against small fixed inputs. The text helpers and parse_header get their whole input in each
 * call, so their cases do not build on one another. The Parser tests instead feed one object line
 * by line, and each step relies on the headers accepted before it. PathChanges connects the two
 * layers: it holds a header's name and how many open levels to drop before that name is pushed.
 */
#include <gtest/gtest.h>
#include <sectline/parser.hpp>
#include <sectline/text.hpp>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string_view>;

TEST(SplitLines, EndingsAndCarriageReturns) {
    struct Case {
        std::string_view text;
        Lines lines;
    };
    // A line break ends a line rather than opening another, so "a\n" gives one line and "\n" gives
    // one empty line. A carriage return is dropped only directly before a line feed; the one
    // inside "mid\rdle" and the one ending the text stay.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"mid\rdle\r\nend\r", {"mid\rdle", "end\r"}},
        {"\r\n\r\n", {"", ""}},
        {"\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sectline::split_lines(c.text), c.lines) << c.text;
    }
}

TEST(WhiteSpace, TrimsTheUnicodeWhiteSpaceSet) {
    // The entries take one to three bytes, so matching has to work on whole UTF-8 sequences, not
    // on single bytes.
    const std::string_view every[] = {
        "\t",           "\n",           "\v",           "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view ws : every) {
        // With the same white space at both ends and in the middle, trim must keep the inner one
        // and split_words must give no empty word at either end.
        std::string text = std::string(ws) + "a" + std::string(ws) + "b" + std::string(ws);
        EXPECT_EQ(sectline::trim(text), std::string("a") + std::string(ws) + "b");
        EXPECT_TRUE(sectline::is_blank(std::string(ws) + std::string(ws)));
        EXPECT_EQ(sectline::split_words(text), (Lines{"a", "b"}));
    }
    // Not white space: zero-width space, byte-order mark, next-to-white-space code points, a lone byte.
    const std::string_view others[] = {"\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x80\x8C", "\x85", "\x1F"};
    // The lone byte 0x85 also ends the accepted pair C2 85, so this catches trimming that looks at
    // the last byte alone.
    for (std::string_view other : others) {
        EXPECT_EQ(sectline::trim(other), other);
        EXPECT_FALSE(sectline::is_blank(other));
    }
    EXPECT_EQ(sectline::split_words("  \t "), Lines{});
    EXPECT_EQ(sectline::trim("\xC2\xA0"), "");
}

TEST(ParseHeader, LevelsNamesAndDepthErrors) {
    using sectline::PathChanges;
    // These are the names of the headers already open, outermost first; the level of a new header
    // is judged against their number.
    const std::vector<std::string> none;
    const std::vector<std::string> two{"A", "b"};
    EXPECT_EQ(sectline::parse_header(none, "text"), std::nullopt);
    // The mark must be the first character; a leading space makes the line plain text.
    EXPECT_EQ(sectline::parse_header(none, " # text"), std::nullopt);
    EXPECT_EQ(sectline::parse_header(none, "#Word"), (PathChanges{"Word", 0}));
    EXPECT_EQ(sectline::parse_header(none, "#"), (PathChanges{"", 0}));
    // Only the leading run of marks sets the level. A later mark belongs to the name, which is
    // trimmed at both ends.
    EXPECT_EQ(sectline::parse_header(none, "#  a # b  "), (PathChanges{"a # b", 0}));
    EXPECT_EQ(sectline::parse_header(none, "##x"), std::unexpected(sectline::HeaderTooDeep{}));
    // The second value is open headers minus marks plus one. With two open, three marks drop 0,
    // two drop 1 and one drops 2; four would need -1, hence the error.
    EXPECT_EQ(sectline::parse_header(two, "###c"), (PathChanges{"c", 0}));
    EXPECT_EQ(sectline::parse_header(two, "####c"), std::unexpected(sectline::HeaderTooDeep{}));
    EXPECT_EQ(sectline::parse_header(two, "#c"), (PathChanges{"c", 2}));
    EXPECT_EQ(sectline::parse_header(two, "##c"), (PathChanges{"c", 1}));
    EXPECT_EQ(sectline::to_string(sectline::HeaderTooDeep{}),
              "header more than one level deeper than the enclosing header");
}

TEST(PathChanges, ApplyNeverPopsMoreThanTheStackHolds) {
    std::vector<std::string> stack{"a"};
    // Five levels are to be dropped but one is open: apply stops at the empty stack, pushes "b"
    // and returns its index, 0.
    EXPECT_EQ((sectline::PathChanges{"b", 5}.apply(stack)), 0u);
    EXPECT_EQ(stack, std::vector<std::string>{"b"});
}

TEST(Parser, KeepsThePathOfOpenHeaders) {
    sectline::Parser parser;
    struct Step {
        std::string_view line;
        int depth; // -1 text, -2 error
        std::vector<std::string> path;
    };
    // The order matters because all steps share one parser. "##### x" has five marks where three
    // open headers allow four, and the failure must leave the path as it was. The last step shows
    // that an empty name still takes a level.
    const Step steps[] = {
        {"intro", -1, {}},
        {"# A", 0, {"A"}},
        {"## b", 1, {"A", "b"}},
        {"### c", 2, {"A", "b", "c"}},
        {"body", -1, {"A", "b", "c"}},
        {"##### x", -2, {"A", "b", "c"}},
        {"# D", 0, {"D"}},
        {"## e", 1, {"D", "e"}},
        {"#", 0, {""}},
    };
    for (const auto &step : steps) {
        auto line = parser.line(step.line);
        if (step.depth == -2) {
            EXPECT_FALSE(line.has_value()) << step.line;
        } else if (step.depth == -1) {
            // The ASSERT forms leave the test here, before the lines below dereference a result
            // that holds an error.
            ASSERT_TRUE(line.has_value());
            ASSERT_TRUE(std::holds_alternative<sectline::Parser::Text>(*line)) << step.line;
            EXPECT_EQ(std::get<sectline::Parser::Text>(*line).line, step.line);
        } else {
            ASSERT_TRUE(line.has_value());
            ASSERT_TRUE(std::holds_alternative<sectline::Parser::Header>(*line)) << step.line;
            EXPECT_EQ(std::get<sectline::Parser::Header>(*line).depth, static_cast<std::size_t>(step.depth));
        }
        EXPECT_EQ(parser.path(), step.path) << step.line;
    }
}

TEST(Parser, RisesManyLevelsAtOnce) {
    sectline::Parser parser;
    for (std::string_view line : {"#a", "##b", "###c", "####d"}) {
        ASSERT_TRUE(parser.line(line).has_value());
    }
    // One mark closes all four open levels in a single step, so the new header lands at depth 0.
    auto header = parser.line("# top");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(std::get<sectline::Parser::Header>(*header).depth, 0u);
    EXPECT_EQ(parser.path(), std::vector<std::string>{"top"});
}

} // namespace
