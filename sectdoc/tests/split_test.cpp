/*
 * Checks how raw text is cut into a preamble, top-level blocks and nested instances, and how line
 * numbers follow each piece. Splitting works from text, while the last two tests build their input
 * by hand: one for lines outside any section, one for the messages and shifting of ParseError.
 * Line numbers count from 1, and a piece's line is where its kept text begins, not where its
 * header stands.
 */
#include <gtest/gtest.h>

#include "test_sections.hpp"

namespace {

using sectdoc::Block;
using sectdoc::Instance;
using testdocs::message;
using testdocs::text;
using Lines = std::vector<std::string>;

TEST(SplitDocument, BlankEdgesAreTrimmedAndCounted) {
    auto split = sectdoc::split_document(text({"pre", "", "# A", "", "", "x", "", "y", "", ""}));
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->preamble, (Lines{"pre", ""}));
    ASSERT_EQ(split->blocks.size(), 1u);
    EXPECT_EQ(split->blocks[0].lines, (Lines{"x", "", "y"}));
    EXPECT_EQ(split->blocks[0].line, 6u);
    EXPECT_FALSE(split->blocks[0].first_subheader_line.has_value());
}

TEST(SplitDocument, BlankOnlyInstanceAdvancesItsLine) {
    std::vector<std::string_view> lines(9, "filler");
    lines[0] = "# A";
    lines.push_back("## empty");
    lines.insert(lines.end(), {"", " ", "\t", "## next"});
    std::string input;
    for (auto line : lines) {
        input += std::string(line) + "\n";
    }
    auto split = sectdoc::split_document(input);
    ASSERT_TRUE(split.has_value());
    const Block &block = split->blocks.at(0);
    EXPECT_EQ(block.first_subheader_line, 10u);
    ASSERT_EQ(block.children.size(), 2u);
    EXPECT_EQ(block.children[0].name, "empty");
    EXPECT_TRUE(block.children[0].lines.empty());
    EXPECT_EQ(block.children[0].line, 14u);
    EXPECT_EQ(block.children[1].line, 15u);
}

TEST(SplitDocument, TreeOfLevels) {
    auto split = sectdoc::split_document(text({
        "# A",
        "a1",
        "## b",
        "b1",
        "### c",
        "c1",
        "#### d",
        "d1",
        "## e",
        "e1",
        " # not",
        "#F",
        "f1",
        "##",
        "#",
        "last",
    }));
    ASSERT_TRUE(split.has_value());
    ASSERT_EQ(split->blocks.size(), 3u);
    const Block &a = split->blocks[0];
    Instance d{"d", {"d1"}, {}, 8};
    Instance c{"c", {"c1"}, {d}, 6};
    Instance b{"b", {"b1"}, {c}, 4};
    Instance e{"e", {"e1", " # not"}, {}, 10};
    EXPECT_EQ(a, (Block{"A", {"a1"}, {b, e}, 2, 3}));
    EXPECT_EQ(split->blocks[1], (Block{"F", {"f1"}, {Instance{"", {}, {}, 15}}, 13, 14}));
    EXPECT_EQ(split->blocks[2], (Block{"", {"last"}, {}, 16, std::nullopt}));
}

TEST(SplitDocument, HeadersTooDeepCarryNoLine) {
    // Depth is judged against the headers still open, not the deepest seen. In the last input "#
    // c" closes "b", so "### d" is two levels below its parent and fails.
    for (std::string_view input : {"## x", "# a\n### b", "# a\n## b\n#### c", "#\n## b\n# c\n### d"}) {
        auto split = sectdoc::split_document(input);
        ASSERT_FALSE(split.has_value()) << input;
        EXPECT_NE(split.error().get_if<sectdoc::ParseError::SubheaderWithoutHeader>(), nullptr);
        EXPECT_EQ(split.error().line(), std::nullopt);
    }
    EXPECT_TRUE(sectdoc::split_document("# a\n## b\n### c\n# d\n## e").has_value());
}

TEST(SplitDocument, CarriageReturnsAndLineNumbers) {
    // Only a "\r" right before "\n" belongs to the line end; the one between x and y stays in the
    // text.
    auto split = sectdoc::split_document("# A\r\nx\ry\r\n\r\nz\r\n");
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->blocks[0].lines, (Lines{"x\ry", "", "z"}));
    EXPECT_EQ(split->blocks[0].line, 2u);
}

TEST(RejectStrayMeta, OnlyBlankAndAtLinesPass) {
    EXPECT_TRUE(sectdoc::reject_stray_meta(Lines{"", "  ", "@x", "  @import a"}).has_value());
    // The no-break space is trimmed like an ordinary one. The first stray line is reported, so
    // "later" does not appear.
    auto stray = sectdoc::reject_stray_meta(Lines{"@ok", "\xC2\xA0 word \t", "later"});
    ASSERT_FALSE(stray.has_value());
    EXPECT_EQ(sectdoc::to_string(stray.error()), "line outside any section: word");
    EXPECT_EQ(stray.error().line(), std::nullopt);
}

TEST(ParseError, MessagesAndShifts) {
    using sectdoc::ParseError;
    const ParseError at = ParseError::section_at(2, testdocs::ItemError{"bad"});
    EXPECT_EQ(sectdoc::to_string(at), "line 2: bad");
    // The argument is the document line of the block's first line, so the result is 2 + 10 - 1 =
    // 11. Shifting by 1 therefore changes nothing.
    EXPECT_EQ(sectdoc::to_string(at.shifted(10)), "line 11: bad");
    EXPECT_EQ(at.shifted(10).line(), 11u);
    EXPECT_EQ(at.shifted(10).get_if<ParseError::SectionAt>()->source.get_if<testdocs::ItemError>()->text,
              "bad");
    EXPECT_EQ(at.shifted(1).line(), 2u);
    EXPECT_EQ(ParseError::section_at(1, testdocs::ItemError{"b"}).shifted(20).line(), 20u);
    EXPECT_EQ(ParseError::section_at(3, testdocs::ItemError{"b"}).shifted(20).line(), 22u);
    const ParseError plain = ParseError::section(testdocs::ItemError{"plain"});
    EXPECT_EQ(sectdoc::to_string(plain.shifted(10)), "plain");
    const ParseError import = ParseError::import("lib/c.kit", at);
    // The inner line belongs to the imported file, so shifting the outer error must leave it
    // alone.
    EXPECT_EQ(sectdoc::to_string(import.shifted(50)), "in import lib/c.kit: line 2: bad");
    EXPECT_EQ(sectdoc::to_string(ParseError::stray_line("w").shifted(3)), "line outside any section: w");
    EXPECT_EQ(fmt::format("{}", ParseError::subheader_without_header()),
              "subheader without an enclosing header");
    EXPECT_EQ(sectdoc::to_string(ParseError::from_section_maybe_at(std::nullopt, testdocs::ItemError{"n"})),
              "n");
    EXPECT_EQ(sectdoc::to_string(ParseError::from_section_maybe_at(4, testdocs::ItemError{"n"})),
              "line 4: n");
    // A reader error may itself hold a document error.
    EXPECT_EQ(sectdoc::to_string(ParseError::section_at(7, import)),
              "line 7: in import lib/c.kit: line 2: bad");
}

} // namespace
