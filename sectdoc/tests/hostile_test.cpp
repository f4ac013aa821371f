// Generated, truncated and oversized inputs: every read ends with a document or an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include <testkit/seeded.hpp>

#include "test_sections.hpp"

namespace {

using sectdoc::imports::MemorySource;
using testdocs::FigureDocument;
using testdocs::KitDocument;
using testdocs::names;

// splitmix64: a fixed, seeded sequence.
using Mixer = testkit::SplitMix;

// The order matters to random_document: it draws headers from the first seven entries and its
// frequent lines from the first third. With 43 entries that third is 43 / 3 = 14, from "# Sounds"
// to the empty line. Insert new entries with both ranges in mind.
const std::vector<std::string> fragments{
    "# Sounds",
    "# Pads",
    "# Meta",
    "# Imports",
    "# Points",
    "# Animations",
    "# Other",
    "## a",
    "## b",
    "wave saw",
    "gain 3",
    "sound a",
    "sound b",
    "",
    "## Tags",
    "#",
    "### 0",
    "### 1",
    "#### deep",
    "## Description",
    "gain x",
    "fail",
    "1 2 3",
    "q",
    "@title T",
    "title",
    "author A",
    "@x y",
    "  ",
    "\t\xE3\x80\x80",
    "f0.kit",
    "f1.kit as k",
    "f2.kit refresh",
    "f0.kit as",
    "x y z",
    "@import f1.kit",
    "@import f2.kit as k",
    "@import f3.kit refresh",
    "stray",
    "\r",
    "\xC2",
    "\xFF\xFE",
    std::string("nul\0byte", 8),
};

// Mostly well-formed: an import line, then a header, then lines from the pool.
std::string random_document(Mixer &mixer, std::size_t lines) {
    // One document in four has no import line. The others name f0 to f4, the five files each round
    // creates, so imports often form cycles or reach the same file twice.
    std::string text = mixer.below(4) == 0 ? "" : "@import f" + std::to_string(mixer.below(5)) + ".kit\n";
    // One document in eight gets no header here, so its first lines may fall outside any section.
    if (mixer.below(8) != 0) {
        text += fragments[mixer.below(7)] + "\n";
    }
    for (std::size_t i = 0; i < lines; ++i) {
        // Lines with few failure modes come most often.
        std::size_t pick =
            mixer.below(3) == 0 ? mixer.below(fragments.size()) : mixer.below(fragments.size() / 3);
        text += fragments[pick];
        text += mixer.below(8) == 0 ? "\r\n" : "\n";
    }
    return text;
}

// Counts with the line splitter rather than by '\n', so the upper bound below follows the
// splitter's idea of a line.
std::size_t line_count(const std::string &text) {
    return sectline::split_lines(text).size();
}

// An error's line, when it has one, names a line of the text.
void expect_sound_error(const sectdoc::ParseError &error, std::size_t lines) {
    EXPECT_FALSE(sectdoc::to_string(error).empty());
    if (auto line = error.line()) {
        EXPECT_GE(*line, 1u);
        EXPECT_LE(*line, lines);
    }
}

// Parses the text leniently and strictly. Either outcome is accepted; only the form of an error is
// checked, so the main demand is that the parser returns at all.
template <class D> void read_both_ways(const std::string &text) {
    for (bool strict : {false, true}) {
        auto document = D::parse_with(text, strict);
        if (!document) {
            expect_sound_error(document.error(), line_count(text));
        }
    }
}

TEST(Hostile, GeneratedDocumentsAndImportGraphs) {
    Mixer mixer{42};
    int resolved = 0, failed = 0;
    for (int round = 0; round < 400; ++round) {
        MemorySource files;
        for (int f = 0; f < 5; ++f) {
            files.add(fmt::format("f{}.kit", f), random_document(mixer, mixer.below(30)));
        }
        std::string root = random_document(mixer, mixer.below(40));
        read_both_ways<KitDocument>(root);
        read_both_ways<FigureDocument>(root);
        for (bool strict : {false, true}) {
            // The root is parsed leniently in both passes, so strict affects only the resolving
            // step. It is parsed afresh because resolving merges items into the document.
            auto document = KitDocument::parse_with(root, false);
            if (!document) {
                continue;
            }
            // A copy for each pass starts with an empty request log. Sharing one source would make
            // the second pass look like repeated requests.
            MemorySource source = files;
            auto result = document->resolve_imports_with_strictness(std::nullopt, false, strict, source);
            if (result) {
                ++resolved;
            } else {
                ++failed;
                EXPECT_FALSE(sectdoc::to_string(result.error()).empty());
            }
            // Each file is asked at most once per resolution.
            std::set<std::string> asked;
            // Compares paths alone, so asking again with a different refresh flag would also count
            // as a repeat.
            for (const auto &request : source.requests()) {
                EXPECT_TRUE(asked.insert(request.first).second) << request.first;
            }
        }
    }
    // The generator reaches both outcomes often.
    EXPECT_GT(resolved, 50);
    EXPECT_GT(failed, 50);
}

TEST(Hostile, EveryPrefixOfARichDocument) {
    const std::string full = testdocs::text({
        "@import f1.kit as k",
        "# Meta",
        "@title A title",
        "## Tags",
        "one",
        "# Imports",
        "f2.kit refresh",
        "# Sounds",
        "top line",
        "## bass",
        "wave saw",
        "gain 12",
        "# Pads",
        "## hit",
        "sound bass",
        "# Animations",
        "## walk",
        "### 0",
        "1 2",
        "# Points",
        "## p",
    });
    // Runs from the empty text to the full one, inclusive. Cuts fall inside words and markers as
    // well as between lines, for example "gain" without its number.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        read_both_ways<KitDocument>(full.substr(0, n));
        read_both_ways<FigureDocument>(full.substr(0, n));
    }
    EXPECT_TRUE(KitDocument::parse_with(full, true).has_value());
}

TEST(Hostile, RandomBytes) {
    Mixer mixer{7};
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 399, so empty input can occur too.
        std::string bytes(mixer.below(400), '\0');
        for (auto &byte : bytes) {
            // Weighted towards the characters the reader cares about.
            static constexpr char special[] = {'#',  '\n',   '\r',   ' ',    '@',
                                               '\t', '\xC2', '\xA0', '\xE3', '\x80'};
            // Half of the bytes come from the list and half are arbitrary. The list holds single
            // chars, so its sizeof is also its element count.
            byte = mixer.below(2) ? special[mixer.below(sizeof special)] : static_cast<char>(mixer.next());
        }
        read_both_ways<KitDocument>(bytes);
        read_both_ways<FigureDocument>(bytes);
    }
}

TEST(Hostile, VeryLongLines) {
    const std::size_t n = 1 << 20;
    // A line of 1,048,576 '#' characters counts as a header nested that deep with nothing around
    // it, and is rejected without a line number.
    EXPECT_EQ(testdocs::message(KitDocument::parse_with(std::string(n, '#'), false)),
              "subheader without an enclosing header");
    // The second line is a megabyte of spaces. It counts as blank, so the section keeps its
    // full-length name but has no lines.
    auto long_name = KitDocument::parse_with("# " + std::string(n, 'x') + "\n" + std::string(n, ' '), true);
    ASSERT_TRUE(long_name.has_value());
    EXPECT_EQ(long_name->unknown.at(0).name.size(), n);
    EXPECT_TRUE(long_name->unknown.at(0).lines.empty());
    std::string wide_space;
    // Each repeat adds three bytes, so n / 3 repeats come to 1,048,575 bytes. The reader must
    // strip them all, since the error quotes only 'q'.
    for (std::size_t i = 0; i < n / 3; ++i) {
        wide_space += "\xE3\x80\x80";
    }
    EXPECT_EQ(testdocs::message(KitDocument::parse_with("# Sounds\n## a\n" + wide_space + "q", false)),
              "line 3: unknown sound line 'q'");
    // The message quotes the whole import line, so it is over a megabyte long and must not be
    // shortened.
    const std::string long_import = std::string(n, 'a') + " as";
    EXPECT_EQ(testdocs::message(KitDocument::parse_with("# Imports\n" + long_import, false)),
              "line 2: 'as' needs an alias after it in import line '" + long_import + "'");
}

TEST(Hostile, DeepHeaderNesting) {
    std::string text;
    const std::size_t depth = 1500;
    for (std::size_t level = 1; level <= depth; ++level) {
        text += std::string(level, '#') + " h\n\n";
    }
    auto document = KitDocument::parse_with(text, true);
    ASSERT_TRUE(document.has_value());
    const sectdoc::Instance *node = &document->unknown.at(0).children.at(0);
    // Counting starts at 2 because node is already the child of the top-level header.
    std::size_t levels = 2;
    while (!node->children.empty()) {
        EXPECT_EQ(node->line, 2 * levels + 1);
        node = &node->children.front();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

TEST(Hostile, DeepAndCyclicImportChains) {
    // A resolver that recursed once per import would need 20,000 nested calls here.
    const int length = 20000;
    MemorySource files;
    for (int i = 0; i < length; ++i) {
        // The last file leads back to the first: a long cycle, with items at its end only.
        files.add(fmt::format("c{}.kit", i), fmt::format("@import c{}.kit\n", (i + 1) % length));
    }
    files.add(fmt::format("c{}.kit", length - 1), "@import c0.kit\n# Sounds\n## end\n## shared\n");
    auto document = KitDocument::parse_with("@import c0.kit\n# Sounds\n## shared\n", true);
    ASSERT_TRUE(document.has_value());
    ASSERT_TRUE(document->resolve_imports_with_strictness(std::nullopt, false, true, files).has_value());
    // The root's own "shared" stays first and hides the one from the last file, so only "end" is
    // added.
    EXPECT_EQ(names(document->sections.sounds), (std::vector<std::string>{"shared", "end"}));
    // Each file is asked for once. The last file's import of c0.kit closes the cycle without
    // another request.
    EXPECT_EQ(files.requests().size(), static_cast<std::size_t>(length));

    // A deep chain that fails at its end names the innermost file.
    files.add(fmt::format("c{}.kit", length - 1), "# Sounds\n## bad\ngain none\n");
    auto again = KitDocument::parse_with("@import c0.kit\n", true);
    auto failed = again->resolve_imports_with_strictness(std::nullopt, false, true, files);
    ASSERT_FALSE(failed.has_value());
    // Only the file that failed appears in the message, not the 19,999 imports that led to it.
    EXPECT_EQ(sectdoc::to_string(failed.error()),
              fmt::format("in import c{}.kit: line 3: bad gain 'none'", length - 1));
}

// One file under 5,000 aliases is loaded once, under the first alias. Its "a" collides with the
// root's, so it becomes "a0::a", and the later aliases add nothing.
TEST(Hostile, ManyImportsOfOneFile) {
    MemorySource files{{"one.kit", "# Sounds\n## a\n"}};
    std::string root;
    for (int i = 0; i < 5000; ++i) {
        root += "@import one.kit as a" + std::to_string(i) + "\n";
    }
    auto document = KitDocument::parse_with(root + "# Sounds\n## a\n", true);
    ASSERT_TRUE(document->resolve_imports_with_strictness(std::nullopt, false, true, files).has_value());
    EXPECT_EQ(names(document->sections.sounds), (std::vector<std::string>{"a", "a0::a"}));
    EXPECT_EQ(files.requests().size(), 1u);
}

} // namespace
