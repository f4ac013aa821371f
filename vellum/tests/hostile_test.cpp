/*
 * Feeds random, truncated, very deep and very large shape documents to the import and section
 * parsers. The property under test is that a load either succeeds or returns an error with text,
 * without crashing; expect_sound states it for inputs whose outcome is not known beforehand.
 * Imports are served from a MemorySource under the directory d, so no disk is involved. The later
 * tests use inputs with a known outcome and check exact counts, messages or merged values.
 */
#include <gtest/gtest.h>

#include <vellum/imports.hpp>

#include <sectdoc/imports.hpp>

#include <cstdint>

#include <testkit/seeded.hpp>

#include "doc_helpers.hpp"

namespace {

using sectdoc::imports::MemorySource;
using vellum_test::message;
using vellum_test::text;

// A small seeded generator, so every run sees the same inputs.
using Random = testkit::SplitMix;

// Holds headers, valid body lines, incomplete lines and loose fragments. Pieces without a newline
// join onto whatever follows, so headers and keywords also turn up in the middle of a line. The
// imports name a.shapes and b.shapes, which the random test supplies, so cycles can arise. Adding
// or removing an entry changes the documents that a given seed produces.
const std::string_view pieces[] = {
    "# Points\n",
    "# Paths\n",
    "# Texts\n",
    "# Groups\n",
    "# Images\n",
    "# Patterns\n",
    "# Gradients\n",
    "# Animations\n",
    "# Imports\n",
    "# Meta\n",
    "## a\n",
    "## b\n",
    "### 0\n",
    "### 1\n",
    "#### x\n",
    "@import b.shapes\n",
    "@import a.shapes as A\n",
    "a.shapes\n",
    "draw M a L b Z\n",
    "fill red\n",
    "stroke red (add w 2) cap butt\n",
    "shadow 1 2 3 black\n",
    "duration 0.5\n",
    "easing ease\n",
    "nose left+2 top\n",
    "font Sans 12\n",
    "stop 0 red\n",
    "linear a b\n",
    "radial c 1 2\n",
    "tile a\n",
    "repeat a b c\n",
    "corners a b c d\n",
    "a 0 0\n",
    "(",
    ")",
    " ",
    "\t",
    "\n",
    "\r\n",
    "\xC2\xA0",
    "\xFF",
    "\xE2\x80",
    "mirror x\n",
    "blur\n",
    "offset\n",
    "title x\n",
    "@title y\n",
    "x",
    "0",
    "-",
    "+",
    ",",
};

std::string random_document(Random &random) {
    std::string out;
    // Gives 0 to 39 items, so an empty document is among the possible inputs.
    std::size_t count = random.below(40);
    for (std::size_t i = 0; i < count; ++i) {
        // About one item in eight is a single arbitrary byte, including zero and bytes that are
        // not valid text.
        if (random.below(8) == 0) {
            out += static_cast<char>(random.below(256));
        } else {
            out += pieces[random.below(std::size(pieces))];
        }
    }
    return out;
}

// Loads or fails with a message; never crashes.
void expect_sound(const std::expected<vellum::imports::MergedDocument, vellum::Error> &result) {
    // Success passes whatever the document contains; a failure must at least explain itself.
    if (!result) {
        EXPECT_FALSE(vellum::to_string(result.error()).empty());
    }
}

TEST(Hostile, RandomDocumentsWithRandomImports) {
    // The generator is created once outside the loop, so a failing round can be reached again only
    // by running the rounds before it.
    Random random(15);
    for (int round = 0; round < 1500; ++round) {
        // The keys start with d/ because imports are resolved against the directory d passed
        // below. Braced lists are evaluated from left to right, which keeps the order of the
        // random draws fixed.
        MemorySource source{{"d/a.shapes", random_document(random)}, {"d/b.shapes", random_document(random)}};
        std::string root = random_document(random);
        expect_sound(
            vellum::imports::merge_sections_with(root, std::filesystem::path("d"), std::ref(source)));
    }
}

TEST(Hostile, EveryTruncationOfAFullDocument) {
    // Uses most kinds of section and line, so that the cuts fall inside many different constructs.
    std::string full = text({"@import lib.shapes as Lib",
                             "# Meta",
                             "@title Fighter",
                             "# Points",
                             "hip 0 0",
                             "hand left+2 top",
                             "# Parameters",
                             "w 2",
                             "# Colors",
                             "skin ff8800",
                             "# Paths",
                             "## body",
                             "fill skin",
                             "stroke black (mul w 2) join bevel dash 4,2",
                             "shadow 0 2 4 0008",
                             "draw M hip L hand Z",
                             "mirror x",
                             "# Texts",
                             "## label",
                             "at hip",
                             "font Rubik Light 24",
                             "content Hi",
                             "# Groups",
                             "## g",
                             "opacity (mul w 0.5)",
                             "# Images",
                             "## i",
                             "corners hip hip hand hand",
                             "# Patterns",
                             "## p",
                             "tile body",
                             "repeat hip hand hip",
                             "# Gradients",
                             "## sky",
                             "radial hip 4 1",
                             "stop 0 red",
                             "# Animations",
                             "## idle",
                             "### 0",
                             "duration 0.5",
                             "easing ease-in",
                             "hand left+3 top",
                             "w 3",
                             "### 1",
                             "duration 0.25"});
    // The library is the same text as the root and so imports itself, which adds a cycle to the
    // test.
    MemorySource source{{"d/lib.shapes", full}};
    // The uncut document must load; otherwise the truncations would mostly repeat one early error.
    ASSERT_TRUE(vellum::imports::merge_sections_with(full, std::filesystem::path("d"), std::ref(source)));
    // The bounds include both ends: cut 0 tests an empty document and the last cut the whole one.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        std::string prefix = full.substr(0, cut);
        MemorySource truncated{{"d/lib.shapes", prefix}};
        expect_sound(
            vellum::imports::merge_sections_with(prefix, std::filesystem::path("d"), std::ref(truncated)));
        // Here the root stays whole and only the import is cut, so an error has to come out
        // through the import.
        expect_sound(
            vellum::imports::merge_sections_with(full, std::filesystem::path("d"), std::ref(truncated)));
    }
}

TEST(Hostile, DeepImportChainsEndNormallyOrWithTheInnermostError) {
    constexpr int depth = 3000;
    MemorySource source;
    // File i imports file i + 1, and f2999 names f3000, which does not exist yet and is skipped.
    // Point names are unique and the aliases keep the idle animations apart, so one of each per
    // file must survive the merge.
    for (int i = 0; i < depth; ++i) {
        source.add(fmt::format("d/f{}.shapes", i),
                   fmt::format("@import f{}.shapes as A{}\n# Points\np{} 0 0\n# Animations\n## idle\n### 0\n"
                               "duration 1\n",
                               i + 1, i, i));
    }
    auto merged = vellum::imports::load_sections("d/f0.shapes", std::ref(source));
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(merged->flat.points.size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(merged->animations.animations.items.size(), static_cast<std::size_t>(depth));

    // The end of the chain now exists and is invalid. The message must name that file once, not
    // wrap it in 3000 import prefixes.
    source.add(fmt::format("d/f{}.shapes", depth), "# Paths\n## p\nblur soft\n");
    EXPECT_EQ(message(vellum::imports::load_sections("d/f0.shapes", std::ref(source))),
              fmt::format("import 'd/f{}.shapes': line 3: invalid blur 'soft'", depth));
}

TEST(Hostile, DeepExpressionsInStrokeWidths) {
    constexpr std::size_t depth = 100000;
    std::string nested = std::string(depth, '(') + "w" + std::string(depth, ')');
    auto stroke = vellum::sections::parse_stroke("red " + nested);
    ASSERT_TRUE(stroke);
    // The width is kept as text with its tokens separated by spaces: one pair around w gives '( w
    // )', which is 5 characters, or 4 * 1 + 1.
    EXPECT_EQ(stroke->width.size(), 4 * depth + 1);
    EXPECT_FALSE(vellum::sections::parse_stroke("red " + std::string(depth, '(') + "w"));

    std::string chain;
    for (std::size_t i = 0; i < depth; ++i) {
        chain += "add ";
    }
    // A chain of 100000 adds needs 100001 operands, and here it gets one.
    EXPECT_FALSE(vellum::sections::parse_stroke("red " + chain + "1"));
    std::string atoms;
    // The <= gives depth + 1 atoms, exactly the number the chain needs.
    for (std::size_t i = 0; i <= depth; ++i) {
        atoms += "1 ";
    }
    // This stage accepts nesting that the expression parser refuses at the same depth, since it
    // only has to find where the width ends. A trailing join without its value is still an error.
    EXPECT_TRUE(vellum::sections::parse_stroke("red " + chain + atoms));
    EXPECT_FALSE(vellum::sections::parse_stroke("red " + chain + atoms + "join"));
}

TEST(Hostile, LargeDocumentsMergeInLinearTime) {
    // 20,000 paths defined in both files, and deep header nesting under an animation.
    std::string lib = "# Paths\n";
    std::string root = "@import lib.shapes\n# Paths\n";
    // The root lists the paths in reverse, so matching entries are far apart. A search through the
    // list for each name could take up to 20000 * 20000 = 400 million comparisons. No time limit
    // is asserted; slowness shows only as a long run.
    for (int i = 0; i < 20000; ++i) {
        lib += fmt::format("## p{}\nfill red\n", i);
        root += fmt::format("## p{}\nblur 1\n", 19999 - i);
    }
    root += "# Animations\n## deep\n### 0\nduration 1\n";
    // Adds headers of 4 to 2999 hash signs below frame 0. They must be passed over without adding
    // frames or animations.
    for (int level = 4; level < 3000; ++level) {
        root += std::string(static_cast<std::size_t>(level), '#') + " x\nnoise\n";
    }
    MemorySource source{{"d/lib.shapes", lib}};
    auto merged = vellum::imports::merge_sections_with(root, std::filesystem::path("d"), std::ref(source));
    ASSERT_TRUE(merged) << message(merged);
    ASSERT_EQ(merged->flat.paths.size(), 20000u);
    // The imported file sets the order, so p0 comes first although the root begins with p19999.
    // The fill comes from the import and the blur from the root, which shows that entries of the
    // same name are merged field by field.
    EXPECT_EQ(merged->flat.paths.front().name, "p0");
    EXPECT_TRUE(merged->flat.paths.front().value.fill);
    EXPECT_EQ(merged->flat.paths.front().value.blur, 1.0f);
    ASSERT_EQ(merged->animations.animations.items.size(), 1u);
    EXPECT_EQ(merged->animations.animations.items[0].value.frames.size(), 1u);
}

} // namespace
