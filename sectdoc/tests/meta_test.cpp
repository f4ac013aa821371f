/*
 * Checks how a meta block's lines and subsections become a Meta value, and which message and error
 * kind each refused input gives. The tests call Meta::from_block directly with hand-made lines and
 * Instances, so no document is split first. Accepted input is checked field by field; refused
 * input comes from a table of lines, children and the exact message.
 */
#include <gtest/gtest.h>

#include "test_sections.hpp"

namespace {

using sectdoc::Instance;
using sectdoc::meta::Meta;
using Lines = std::vector<std::string>;

TEST(Meta, DirectivesWithAndWithoutAt) {
    // White space around a directive and before its value is dropped, a tab included, but spaces
    // inside the value stay. The last line also sets the title, so "Later" replaces "A  B".
    auto meta = Meta::from_block(Lines{"", "@title   A  B", "  author\tSomeone Else  ", "title Later"}, {});
    ASSERT_TRUE(meta.has_value());
    EXPECT_EQ(meta->title, "Later");
    EXPECT_EQ(meta->author, "Someone Else");
    EXPECT_FALSE(meta->description.has_value());
    auto at = Meta::from_block(Lines{"@title  Two  spaces"}, {});
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->title, "Two  spaces");
}

TEST(Meta, ErrorsComeAsSectionErrorsWithoutLine) {
    struct Case {
        Lines lines;
        std::vector<Instance> children;
        std::string message;
    };
    // Directive and subsection names match by exact case, so "Title x" and "## tags" are refused.
    // An unknown word without "@" is reported as a malformed line, one with "@" as an unknown
    // directive.
    const Case cases[] = {
        {{"Title x"}, {}, "expected a '@directive value' line, got 'Title x'"},
        {{"  titles are  here "}, {}, "expected a '@directive value' line, got 'titles are  here'"},
        {{"@title"}, {}, "meta '@title' needs a value"},
        {{"title"}, {}, "meta 'title' needs a value"},
        {{"author   "}, {}, "meta 'author' needs a value"},
        {{"@version 2"}, {}, "unknown meta directive '@version'"},
        {{"@ x"}, {}, "unknown meta directive '@'"},
        {{}, {Instance{"Notes", {}, {}, 3}}, "unknown meta subsection '## Notes'"},
        {{}, {Instance{"tags", {}, {}, 3}}, "unknown meta subsection '## tags'"},
    };
    for (const auto &c : cases) {
        auto meta = Meta::from_block(c.lines, c.children);
        ASSERT_FALSE(meta.has_value()) << c.message;
        EXPECT_EQ(sectdoc::to_string(meta.error()), c.message);
        // The message alone would not show which alternative holds the error, so the Section kind
        // and the MetaError inside it are checked too.
        const auto *section = meta.error().get_if<sectdoc::ParseError::Section>();
        ASSERT_NE(section, nullptr) << c.message;
        EXPECT_NE(section->source.get_if<sectdoc::meta::MetaError>(), nullptr);
    }
}

TEST(Meta, DescriptionAndTagsLaterReplaceEarlier) {
    const std::vector<Instance> children{
        Instance{"Tags", {"one", "  ", " two "}, {}, 2},
        Instance{"Description", {"  first", "", "second"}, {Instance{"ignored", {"x"}, {}, 9}}, 4},
        Instance{"Tags", {"three"}, {}, 8},
    };
    auto meta = Meta::from_block({}, children);
    ASSERT_TRUE(meta.has_value());
    // Lines are joined with "\n", keeping indentation and the blank line; the nested "ignored"
    // block adds nothing.
    EXPECT_EQ(meta->description, "  first\n\nsecond");
    EXPECT_EQ(meta->tags, Lines{"three"});
}

} // namespace
