/*
 * Exercises the document reader through two test kinds, a kit and a figure, from raw text to typed
 * sections, metadata, preamble and unknown blocks. Each test joins lines with the text helper,
 * calls parse_with in strict or lenient mode, and compares either the parsed fields or the error
 * message. Together the cases fix which blocks are claimed, which white space survives, how
 * repeated blocks combine and which line number an error names.
 */
#include <gtest/gtest.h>

#include "test_sections.hpp"

namespace {

using testdocs::FigureDocument;
using testdocs::KitDocument;
using testdocs::message;
using testdocs::names;
using testdocs::text;

// Blank input must succeed in strict mode too, since strictness concerns only non-blank preamble
// lines.
TEST(DocumentParse, EmptyAndBlankTexts) {
    for (std::string_view input : {"", "\n\n", "  \n\t\n"}) {
        for (bool strict : {false, true}) {
            auto document = KitDocument::parse_with(input, strict);
            ASSERT_TRUE(document.has_value()) << message(document);
            EXPECT_TRUE(document->sections.sounds.items.empty());
            EXPECT_TRUE(document->unknown.empty());
            EXPECT_EQ(document->meta, sectdoc::meta::Meta{});
            // With no '#' header every line belongs to the preamble, and blank lines are kept
            // there, so the count must equal that of the splitter.
            EXPECT_EQ(document->preamble.size(), sectline::split_lines(input).size());
        }
    }
}

// Two '# Sounds' blocks surround unclaimed ones, to show that typed blocks accumulate while the
// rest is stored block by block.
TEST(DocumentParse, ClaimsTypedSectionsAndKeepsTheRest) {
    auto document = KitDocument::parse_with(
        text({
            "loose words", "# Sounds",  "shared line",  "## bass",     "wave saw",
            "gain 3",      "## lead",   "# Notes",      "kept",        "## inner",
            "x",           "# Imports", "lib.kit as k", "# sounds",    "## lowercase is not claimed",
            "# Sounds",    "more",      "## bass",      "wave square",
        }),
        false);
    ASSERT_TRUE(document.has_value()) << message(document);
    EXPECT_EQ(document->preamble, std::vector<std::string>{"loose words"});
    const auto &sounds = document->sections.sounds;
    // Parsing appends and does not remove duplicates, so 'bass' appears twice, in document order.
    EXPECT_EQ(names(sounds), (std::vector<std::string>{"bass", "lead", "bass"}));
    // Only lines directly under '# Sounds' land here; those below a '##' header belong to the
    // item.
    EXPECT_EQ(sounds.lines, (std::vector<std::string>{"shared line", "more"}));
    // Lookup returns the first of the duplicates: 'saw' from the first block, not 'square' from
    // the second.
    EXPECT_EQ(sounds.get("bass")->wave, "saw");
    EXPECT_EQ(sounds.get("bass")->gain, 3);
    // The 'lead' block has no lines, so this is the value an item has when nothing sets it.
    EXPECT_EQ(sounds.get("lead")->wave, "sine");
    // Item lookup is case-sensitive, as is the title match that leaves '# sounds' unclaimed below.
    EXPECT_EQ(sounds.get("Bass"), nullptr);
    EXPECT_FALSE(sounds.items[0].origin.has_value());
    // The three are Notes, Imports and lower-case sounds. Imports is checked while reading yet
    // still kept here, where imports_of looks for it.
    ASSERT_EQ(document->unknown.size(), 3u);
    EXPECT_EQ(document->unknown[0].name, "Notes");
    EXPECT_EQ(document->unknown[0].lines, std::vector<std::string>{"kept"});
    ASSERT_EQ(document->unknown[0].children.size(), 1u);
    EXPECT_EQ(document->unknown[0].children[0].lines, std::vector<std::string>{"x"});
    EXPECT_EQ(document->unknown[1].name, "Imports");
    EXPECT_EQ(document->unknown[1].lines, std::vector<std::string>{"lib.kit as k"});
    EXPECT_EQ(document->unknown[2].name, "sounds");
}

TEST(DocumentParse, StrictAndLenientPreambles) {
    const std::string stray = text({"@import a.kit", "", "  stray words  ", "# Sounds"});
    // The '@import' and blank lines pass, so the third line is the first offender; the message
    // shows it trimmed.
    EXPECT_EQ(message(KitDocument::parse_with(stray, true)), "line outside any section: stray words");
    auto lenient = KitDocument::parse_with(stray, false);
    ASSERT_TRUE(lenient.has_value());
    // Lenient mode keeps the preamble exactly as written, including the blank line and the outer
    // spaces.
    EXPECT_EQ(lenient->preamble, (std::vector<std::string>{"@import a.kit", "", "  stray words  "}));
    // Lines are trimmed before the test for '@', so an indented directive passes, and the word
    // after '@' is not checked at this stage.
    for (bool strict : {false, true}) {
        EXPECT_TRUE(KitDocument::parse_with(text({"", "  @anything", "\t", "# Sounds"}), strict).has_value());
    }
}

// The second '# Meta' block sets only an author and a description, so a title or tags left over
// from the first would reveal merging.
TEST(DocumentParse, MetaBlocksReplaceWhole) {
    auto document = KitDocument::parse_with(text({
                                                "# Meta",
                                                "@title  Two  words",
                                                "author me",
                                                "## Tags",
                                                " a ",
                                                "",
                                                "b",
                                                "# Meta",
                                                "author you",
                                                "## Description",
                                                "",
                                                "  first",
                                                "",
                                                "second  ",
                                                "",
                                            }),
                                            true);
    ASSERT_TRUE(document.has_value()) << message(document);
    EXPECT_FALSE(document->meta.title.has_value());
    EXPECT_EQ(document->meta.author, "you");
    // Blank lines at the edges of the block are removed, but the inner blank line, the indent of
    // the first line and the spaces after the last one stay.
    EXPECT_EQ(document->meta.description, "  first\n\nsecond  ");
    EXPECT_TRUE(document->meta.tags.empty());

    // Reads the first block alone, proving that its title and tags do parse and that their absence
    // above comes from the replacement.
    auto first =
        KitDocument::parse_with(text({"# Meta", "@title  Two  words", "## Tags", " a ", "", "b"}), true);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->meta.title, "Two  words");
    EXPECT_EQ(first->meta.tags, (std::vector<std::string>{"a", "b"}));
}

// Every message of the reader, with the line it names.
TEST(DocumentParse, ErrorTable) {
    struct Case {
        std::string text;
        bool strict;
        std::string message;
    };
    const Case cases[] = {
        {text({"## sub"}), false, "subheader without an enclosing header"},
        {text({"# A", "### deep"}), false, "subheader without an enclosing header"},
        {text({"word", "# A"}), true, "line outside any section: word"},
        {text({"# Meta", "Title x"}), false, "expected a '@directive value' line, got 'Title x'"},
        {text({"# Meta", "  @title   "}), false, "meta '@title' needs a value"},
        {text({"# Meta", "author"}), false, "meta 'author' needs a value"},
        {text({"# Meta", "@colour red"}), false, "unknown meta directive '@colour'"},
        {text({"# Meta", "@ value"}), false, "unknown meta directive '@'"},
        {text({"# Meta", "@"}), false, "meta '@' needs a value"},
        {text({"# Meta", "@other"}), false, "meta '@other' needs a value"},
        {text({"# Meta", "## Extra"}), false, "unknown meta subsection '## Extra'"},
        {text({"# Sounds", "## a", "", "wave saw", "gain x"}), false, "line 5: bad gain 'x'"},
        {text({"x", "# Sounds", "## a", "## b", "", "", "bogus"}), false,
         "line 7: unknown sound line 'bogus'"},
        {text({"# Sounds", "## a", "fail"}), false, "sound refused"},
        {text({"# Pads", "## p", "sound a", "beat"}), false, "line 4: unknown pad line 'beat'"},
        {text({"# Imports", "", "a.kit", "drums.kit fresh"}), false,
         "line 4: unknown token 'fresh' in import line 'drums.kit fresh'"},
        {text({"# Imports", "a.kit as"}), false,
         "line 2: 'as' needs an alias after it in import line 'a.kit as'"},
        {text({"# Imports", "a.kit refresh refresh"}), true,
         "line 2: 'refresh' given twice in import line 'a.kit refresh refresh'"},
        {text({"# Sounds", "# Imports", "", "", "x as a as b"}), false,
         "line 5: 'as' given twice in import line 'x as a as b'"},
        {text({"# Imports", "a.kit", "## extra", "x"}), true,
         "line 3: '# Imports' takes no '## extra' block, only 'path [as Alias] [refresh]' lines"},
        {text({"# Points", "## p", "anything at all", "# Animations", "## walk", "### 0", "1 2", "", "3 q"}),
         true, "line 9: bad frame value 'q'"},
    };
    for (const auto &c : cases) {
        // A kind reports item errors only for titles it claims, so texts with kit or figure titles
        // go to the matching reader. Texts with neither run through both, which must give the same
        // message.
        bool figure = c.text.find("# Animations") != std::string::npos;
        bool kit = c.text.find("# Sounds") != std::string::npos || c.text.find("# Pads") != std::string::npos;
        if (!figure) {
            EXPECT_EQ(message(KitDocument::parse_with(c.text, c.strict)), c.message) << c.text;
        }
        if (!kit) {
            EXPECT_EQ(message(FigureDocument::parse_with(c.text, c.strict)), c.message) << c.text;
        }
    }
}

// Both texts hold a bad gain and a bad meta line, in opposite order. Whichever comes first must be
// reported, so metadata gets no priority over typed blocks.
TEST(DocumentParse, FirstErrorInDocumentOrderEndsTheRead) {
    auto result =
        KitDocument::parse_with(text({"# Sounds", "## a", "gain 1", "gain z", "# Meta", "bad line"}), false);
    EXPECT_EQ(message(result), "line 4: bad gain 'z'");
    auto meta_first =
        KitDocument::parse_with(text({"# Meta", "bad line", "# Sounds", "## a", "gain z"}), false);
    EXPECT_EQ(message(meta_first), "expected a '@directive value' line, got 'bad line'");
}

// Runs in strict mode with an '@import' line in the preamble, which is allowed there.
TEST(DocumentParse, NestedItemsOfTheStrictKind) {
    auto document = FigureDocument::parse_with(text({
                                                   "@import base.fig",
                                                   "# Points",
                                                   "head 0 0",
                                                   "## unused name",
                                                   "whatever",
                                                   "# Animations",
                                                   "## walk",
                                                   "ignored own line q",
                                                   "### 0",
                                                   "1 2",
                                                   "### 1",
                                                   "3",
                                                   "## idle",
                                               }),
                                               true);
    ASSERT_TRUE(document.has_value()) << message(document);
    // The line directly under '# Points' stays with the list, while '## unused name' becomes an
    // item whose content is accepted unread.
    EXPECT_EQ(document->sections.points.lines, std::vector<std::string>{"head 0 0"});
    EXPECT_EQ(names(document->sections.points), std::vector<std::string>{"unused name"});
    const auto *walk = document->sections.animations.get("walk");
    // Asserted, not merely expected, because the next line dereferences the pointer.
    ASSERT_NE(walk, nullptr);
    // Each '###' child gives one frame, in order: '1 2' becomes {1, 2} and '3' becomes {3}. The
    // item's own line ends in 'q', which would fail as a frame value, so success shows it is not
    // read as one.
    EXPECT_EQ(walk->frames, (std::vector<std::vector<int>>{{1, 2}, {3}}));
    // An item without '###' children is valid and has no frames.
    EXPECT_TRUE(document->sections.animations.get("idle")->frames.empty());
}

} // namespace
