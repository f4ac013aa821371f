/*
 * Checks how a root shapes text and the texts it imports are merged into one document, with each
 * case giving its sources as pairs of path and text. The load makes two passes over the imports.
 * The flat pass layers points, colors, paths and the other items from the last file back to the
 * root, so the root wins. The animation pass goes from the root outwards, so the first holder of a
 * name keeps it and a later one needs an alias to get in. The source records each request as a
 * path and a refresh flag, which lets the tests pin the order of reads as well as the result.
 */
#include <gtest/gtest.h>

#include <vellum/imports.hpp>

#include <sectdoc/imports.hpp>

#include "doc_helpers.hpp"

namespace {

using sectdoc::imports::MemorySource;
using vellum::Paint;
using vellum::imports::MergedDocument;
using vellum_test::message;
using vellum_test::text;
using Names = std::vector<std::string>;
using Requests = std::vector<std::pair<std::string, bool>>;

// std::ref hands over the caller's own source, so the requests recorded during the load can be
// read from that same object afterwards.
std::expected<MergedDocument, vellum::Error> load(MemorySource &source,
                                                  const std::string &root = "d/root.shapes") {
    return vellum::imports::load_sections(root, std::ref(source));
}

// Keeps the order of the items, so a comparison with a list checks their places as well as their
// names.
template <class T> Names names(const std::vector<vellum::imports::Named<T>> &items) {
    Names out;
    for (const auto &item : items) {
        out.push_back(item.name);
    }
    return out;
}

// Writes each entry as key=value in map order. A name without a value shows as "lone=", which
// keeps it apart from a name that is absent.
Names keys(const vellum::NameMap<std::string> &map) {
    Names out;
    for (const auto &[key, value] : map) {
        out.push_back(key + "=" + value);
    }
    return out;
}

// An overwritten name keeps the place where it was first met. The import is layered first and
// places b, c and lone; its second b line turns 5 5 into 6 6, then the root turns that into 1 1
// without moving b. Only a is new in the root, so it comes last.
TEST(FlatMerge, PointsLayerWithTheRootWinningAtTheFirstPlace) {
    MemorySource source{
        {"d/root.shapes", text({"@import lib.shapes", "# Points", "a 0 0", "b 1 1", "# Colors", "skin red"})},
        {"d/lib.shapes",
         text({"# Points", "b 5 5", "  c   2  2 ", "b 6 6", "lone", "# Colors", "skin blue"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    // The value of c is trimmed at both ends but keeps its two inner spaces.
    EXPECT_EQ(keys(merged->flat.points), (Names{"b=1 1", "c=2  2", "lone=", "a=0 0"}));
    EXPECT_EQ(merged->flat.points.begin()->first, "b");
    EXPECT_EQ(keys(merged->flat.colors), (Names{"skin=red"}));
}

// A tab splits as well as a space, blank lines add no entry, and the second a line overwrites the
// first in place. The bytes C2 A0 are a no-break space in UTF-8 and count as white space too, so
// the key is plain c and the value "x y".
TEST(FlatMerge, LayerLinesSplitsAtTheFirstWhiteSpace) {
    vellum::NameMap<std::string> map;
    vellum::imports::layer_lines(map,
                                 std::vector<std::string>{"a\t1 2", "", "   ", "b", "a 3", "c\xC2\xA0 x y "});
    EXPECT_EQ(keys(map), (Names{"a=3", "b=", "c=x y"}));
}

// A property the root's block leaves out falls through to the import, while one it sets replaces
// the import's. For body, the stroke comes from the root, the fill and the draw from the import,
// and the root's blur 1 beats the import's blur 3.
TEST(FlatMerge, PathsOverlayPropertyByPropertyAndKeepTheImportsPlace) {
    MemorySource source{
        {"d/root.shapes", text({"@import lib.shapes", "# Points", "a 0 0", "# Paths", "## face", "draw M a",
                                "## body", "stroke black 2", "blur 1"})},
        {"d/lib.shapes", text({"# Paths", "## body", "fill red", "draw M a L a", "blur 3", "mirror x",
                               "## arm", "draw M a", "mirror y", "## arm", "fill blue"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    // Names met walking from the last file to the root: the import's first, the root's new one last.
    EXPECT_EQ(names(merged->flat.paths), (Names{"body", "arm", "face"}));
    const auto &body = merged->flat.paths[0].value;
    EXPECT_EQ(body.fill, Paint::color({255, 0, 0, 255}));
    ASSERT_TRUE(body.stroke);
    EXPECT_EQ(body.stroke->stroke.paint, Paint::color({0, 0, 0, 255}));
    EXPECT_EQ(body.blur, 1.0f);
    ASSERT_TRUE(body.draw);
    // Two commands, M and L, show that the draw line is the import's.
    EXPECT_EQ(body.draw->size(), 2u);
    // The root's block has no modifier lines, so the import's stay.
    EXPECT_EQ(body.modifiers, Names{"mirror x"});
    // Within one file, a later block overlays the earlier one.
    const auto &arm = merged->flat.paths[1].value;
    // The second arm block sets only the fill, so the draw and the modifier of the first block
    // must survive it.
    EXPECT_EQ(arm.fill, Paint::color({0, 0, 255, 255}));
    EXPECT_EQ(arm.modifiers, Names{"mirror y"});
    EXPECT_TRUE(arm.draw);
    // The overlaid item takes the origin of the block nearest the root.
    EXPECT_EQ(merged->flat.paths[0].origin, std::nullopt);
    // An origin is the path of the imported file, and nullopt stands for the root itself.
    EXPECT_EQ(merged->flat.paths[1].origin, std::filesystem::path("d/lib.shapes"));
}

// A single modifier line in the root drops both of the import's lines. Modifiers are not joined
// across files, unlike the properties of a path, which are overlaid one by one.
TEST(FlatMerge, ModifierLinesAreReplacedAsOneList) {
    MemorySource source{
        {"d/root.shapes", text({"@import lib.shapes", "# Paths", "## p", "smooth"})},
        {"d/lib.shapes", text({"# Paths", "## p", "mirror x", "array 2 step 1 0"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(merged->flat.paths[0].value.modifiers, Names{"smooth"});
}

// Groups, texts, images and patterns keep each property the root does not set. A gradient is taken
// whole from the file nearest the root, so the root's sky has none of the import's two stops.
TEST(FlatMerge, OtherItemKindsOverlayAndGradientsReplaceWhole) {
    MemorySource source{
        {"d/root.shapes", text({"@import lib.shapes", "# Gradients", "## sky", "radial c 4 1", "# Groups",
                                "## g", "blur 2", "# Texts", "## t", "content root", "# Images", "## i",
                                "group g", "# Patterns", "## pat", "tile x"})},
        {"d/lib.shapes", text({"# Gradients", "## sky",   "linear a b",   "stop 0 red",      "stop 1 blue",
                               "# Groups",    "## g",     "opacity 0.5",  "parent h",        "blur 9",
                               "# Texts",     "## t",     "at a",         "font Sans 12",    "content lib",
                               "# Images",    "## i",     "source x.png", "corners a b c d", "# Patterns",
                               "## pat",      "tile a b", "repeat o u v"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    const auto &sky = merged->flat.gradients.at(0).value;
    EXPECT_TRUE(sky.kind.get_if<vellum::sections::GradientKind::Radial>());
    // Were gradients overlaid like the other kinds, the red and blue stops of the linear gradient
    // would turn up here under a radial kind.
    EXPECT_TRUE(sky.stops.empty());
    const auto &g = merged->flat.groups.at(0).value;
    EXPECT_EQ(g.opacity, "0.5");
    EXPECT_EQ(g.parent, "h");
    EXPECT_EQ(g.blur, 2.0f);
    const auto &t = merged->flat.texts.at(0).value;
    EXPECT_EQ(t.at, "a");
    EXPECT_EQ(t.content, "root");
    EXPECT_EQ(t.font->family, "Sans");
    const auto &i = merged->flat.images.at(0).value;
    EXPECT_EQ(i.source, "x.png");
    EXPECT_EQ(i.group, "g");
    EXPECT_TRUE(i.corners);
    const auto &pat = merged->flat.patterns.at(0).value;
    // The tile names are one property, so the root's x replaces both a and b, while the repeat
    // line it lacks stays.
    EXPECT_EQ(pat.tiles, Names{"x"});
    EXPECT_TRUE(pat.repeat);
}

// An @import line and a line of an Imports section both add to the root's list, here a before b.
// The path files come out in the reverse of the file list, which puts an import ahead of the file
// that names it.
TEST(FlatMerge, DepthFirstPreOrderDecidesTheOrder) {
    // root imports a then b; a imports c. File list: root, a, c, b; walked b, c, a, root.
    MemorySource source{
        {"d/root.shapes", text({"@import a.shapes", "# Imports", "b.shapes", "# Paths", "## r"})},
        {"d/a.shapes", text({"@import sub/c.shapes", "# Paths", "## a"})},
        {"d/sub/c.shapes", text({"# Paths", "## c"})},
        {"d/b.shapes", text({"# Paths", "## b"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(names(merged->flat.paths), (Names{"b", "c", "a", "r"}));
}

// Animations are collected root first. The idle of plain.shapes meets the root's idle and has no
// alias, so it is dropped, while run is free and stays. The idle of arms.shapes collides too but
// becomes Arms::idle, and wave keeps its bare name because nothing else holds it.
TEST(Imports, AliasesQualifyCollidingAnimationsOnly) {
    MemorySource source{
        {"d/root.shapes", text({"@import plain.shapes", "@import arms.shapes as Arms", "# Paths", "## body",
                                "fill red", "# Animations", "## idle", "### 0", "duration 1"})},
        {"d/plain.shapes",
         text({"# Animations", "## idle", "### 0", "duration 2", "## run", "### 0", "duration 3"})},
        {"d/arms.shapes", text({"# Paths", "## body", "stroke blue 1", "# Animations", "## idle", "### 0",
                                "duration 4", "## wave", "### 0", "duration 5"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    const auto &animations = merged->animations.animations.items;
    EXPECT_EQ(names(animations), (Names{"idle", "run", "Arms::idle", "wave"}));
    // Durations 1 and 4 tell which idle survived: the root's own and the one from arms.shapes, not
    // the 2 of plain.shapes.
    EXPECT_EQ(animations[0].value.frames[0].duration, 1.0f);
    EXPECT_EQ(animations[0].origin, std::nullopt);
    EXPECT_EQ(animations[2].value.frames[0].duration, 4.0f);
    EXPECT_EQ(animations[2].origin, std::filesystem::path("d/arms.shapes"));
    // The alias plays no part in the flat pass: the two body blocks are one path.
    ASSERT_EQ(names(merged->flat.paths), Names{"body"});
    EXPECT_TRUE(merged->flat.paths[0].value.fill);
    EXPECT_TRUE(merged->flat.paths[0].value.stroke);
}

// Files a and b import each other. The second request for a never happens within a pass, since a
// file already visited is not followed again.
TEST(Imports, ACycleReadsEachFileOncePerPass) {
    MemorySource source{
        {"d/root.shapes", text({"@import a.shapes", "# Points", "r 0 0"})},
        {"d/a.shapes",
         text({"@import b.shapes", "# Points", "a 1 1", "# Animations", "## a", "### 0", "duration 1"})},
        {"d/b.shapes",
         text({"@import a.shapes", "# Points", "b 2 2", "# Animations", "## b", "### 0", "duration 1"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(keys(merged->flat.points), (Names{"b=2 2", "a=1 1", "r=0 0"}));
    EXPECT_EQ(names(merged->animations.animations.items), (Names{"a", "b"}));
    // One read of the root, then a and b for each of the two passes. The root's text is reused, so
    // it is not requested again.
    EXPECT_EQ(source.requests(), (Requests{{"d/root.shapes", false},
                                           {"d/a.shapes", false},
                                           {"d/b.shapes", false},
                                           {"d/a.shapes", false},
                                           {"d/b.shapes", false}}));
}

// The root is not marked as visited when it is loaded, so importing itself brings its text in once
// more per pass: one first read and two more make three requests. In the flat pass the repeated
// names land on themselves and change nothing. In the animation pass the alias gives the second
// idle a name of its own.
TEST(Imports, ARootImportingItselfIsReadOnceMoreInEachPass) {
    std::string root = text({"@import root.shapes as Self", "# Points", "a 0 0", "b 1 1", "# Paths", "## p",
                             "fill red", "# Animations", "## idle", "### 0", "duration 1"});
    MemorySource source{{"d/root.shapes", root}};
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(keys(merged->flat.points), (Names{"a=0 0", "b=1 1"}));
    EXPECT_EQ(names(merged->flat.paths), Names{"p"});
    EXPECT_EQ(names(merged->animations.animations.items), (Names{"idle", "Self::idle"}));
    EXPECT_EQ(source.requests().size(), 3u);

    // Without an alias, its animations meet their own names and are dropped.
    MemorySource plain{
        {"d/root.shapes", text({"@import root.shapes", "# Animations", "## idle", "### 0", "duration 1"})}};
    auto again = load(plain);
    ASSERT_TRUE(again) << message(again);
    EXPECT_EQ(names(again->animations.animations.items), Names{"idle"});
}

// An import that yields no text is not an error, unlike a root that cannot be loaded. The URL
// reaches the source exactly as written, without the directory d in front.
TEST(Imports, MissingAndUrlImportsAreSkipped) {
    MemorySource source{
        {"d/root.shapes",
         text({"@import gone.shapes", "@import http://example.com/x.shapes", "# Points", "a 0 0"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(keys(merged->flat.points), Names{"a=0 0"});
    // Each is asked once per pass.
    EXPECT_EQ(source.requests(), (Requests{{"d/root.shapes", false},
                                           {"d/gone.shapes", false},
                                           {"http://example.com/x.shapes", false},
                                           {"d/gone.shapes", false},
                                           {"http://example.com/x.shapes", false}}));
    EXPECT_EQ(vellum::imports::read_source("http://example.com/x.shapes", false), std::nullopt);
}

// The refresh word applies to the import that carries it and is not handed down: a is requested
// with true, but b, imported by a, with false. Both passes pass the same flag.
TEST(Imports, RefreshFlagsReachTheReader) {
    MemorySource source{
        {"d/root.shapes", text({"@import a.shapes refresh", "# Points", "r 0 0"})},
        {"d/a.shapes", text({"@import b.shapes", "# Points", "a 0 0"})},
        {"d/b.shapes", text({"# Points", "b 0 0"})},
    };
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(source.requests(), (Requests{{"d/root.shapes", false},
                                           {"d/a.shapes", true},
                                           {"d/b.shapes", false},
                                           {"d/a.shapes", true},
                                           {"d/b.shapes", false}}));
}

// The unknown sections Point and Notes are passed over without an error, so x is absent. A
// subheader inside Points ends the lines that are read, so b under it is absent too.
TEST(Imports, MisspeltSectionsAndBlocksInsideLineSectionsAreIgnored) {
    MemorySource source{{"d/root.shapes", text({"# Point", "x 1 1", "# Points", "a 0 0", "## nested", "b 1 1",
                                                "# Notes", "anything at all"})}};
    auto merged = load(source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(keys(merged->flat.points), Names{"a=0 0"});
}

// The wording depends on where the failure arises. An error in an import's flat items starts with
// the import's path, while an error in its animations is a parse failure that names the import
// inside. Line numbers count from 1 within the file at fault, and a stray line is quoted instead
// of numbered.
TEST(Imports, ErrorsOfTheLoad) {
    // Each case owns its source, so no text or request carries over from one case to the next.
    struct Case {
        std::string name;
        MemorySource source;
        std::string error;
    };
    // In the case of the innermost file, ../b/two.shapes is joined to the directory of the file
    // that imports it, d/a, and is not normalized. The key in the source must therefore be
    // d/a/../b/two.shapes, and the message names that file alone, not one.shapes on the way to it.
    Case cases[] = {
        {"missing root", MemorySource{}, "root file 'd/root.shapes' could not be loaded"},
        {"stray preamble line", MemorySource{{"d/root.shapes", text({"title: x", "# Points", "a 0 0"})}},
         "failed to parse shapes: line outside any section: title: x"},
        {"root path block", MemorySource{{"d/root.shapes", text({"# Paths", "## p", "blur soft"})}},
         "failed to parse shapes: line 3: invalid blur 'soft'"},
        {"root frame",
         MemorySource{{"d/root.shapes", text({"# Animations", "## walk", "### 0", "duration fast"})}},
         "failed to parse shapes: line 4: invalid duration 'fast'"},
        {"imported path block",
         MemorySource{{"d/root.shapes", text({"@import lib.shapes"})},
                      {"d/lib.shapes", text({"# Points", "a 0 0", "# Paths", "## p", "fill-rule odd"})}},
         "import 'd/lib.shapes': line 5: invalid fill rule 'odd'"},
        {"imported stray line",
         MemorySource{{"d/root.shapes", text({"@import lib.shapes"})}, {"d/lib.shapes", text({"oops"})}},
         "import 'd/lib.shapes': line outside any section: oops"},
        {"innermost file named once",
         MemorySource{{"d/root.shapes", text({"@import a/one.shapes"})},
                      {"d/a/one.shapes", text({"@import ../b/two.shapes", "# Points", "a 0 0"})},
                      {"d/a/../b/two.shapes", text({"# Texts", "## t", "align left"})}},
         "import 'd/a/../b/two.shapes': line 3: invalid alignment 'left'"},
        {"imported animations",
         MemorySource{{"d/root.shapes", text({"@import lib.shapes", "# Points", "a 0 0"})},
                      {"d/lib.shapes", text({"# Animations", "## walk", "### 0", "duration fast"})}},
         "failed to parse shapes: in import d/lib.shapes: line 4: invalid duration 'fast'"},
        {"deep animation import",
         MemorySource{{"d/root.shapes", text({"@import a.shapes", "# Points", "a 0 0"})},
                      {"d/a.shapes", text({"@import b.shapes"})},
                      {"d/b.shapes", text({"# Animations", "## walk", "### 0", "easing soft"})}},
         "failed to parse shapes: in import d/b.shapes: line 4: invalid easing 'easing soft'"},
        {"bad imports block", MemorySource{{"d/root.shapes", text({"# Imports", "a.shapes as"})}},
         "failed to parse shapes: line 2: 'as' needs an alias after it in import line 'a.shapes as'"},
    };
    // The reference cannot be const, because load takes the source as a mutable reference.
    for (auto &c : cases) {
        EXPECT_EQ(message(load(c.source)), c.error) << c.name;
    }
}

// With nullopt as the base there is no directory to join, so lib.shapes is requested under that
// very name. The order of layering is the same as with a base: the import's l, then the root's a.
TEST(Imports, WithoutABaseImportPathsAreUsedAsWritten) {
    MemorySource source{{"lib.shapes", text({"# Points", "l 0 0"})}};
    auto merged = vellum::imports::merge_sections_with(text({"@import lib.shapes", "# Points", "a 0 0"}),
                                                       std::nullopt, std::ref(source));
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(keys(merged->flat.points), (Names{"l=0 0", "a=0 0"}));
    // A root path without a directory has no base either.
    MemorySource bare{{"root.shapes", text({"@import lib.shapes"})},
                      {"lib.shapes", text({"# Points", "l 1 1"})}};
    auto loaded = vellum::imports::load_sections("root.shapes", std::ref(bare));
    ASSERT_TRUE(loaded) << message(loaded);
    EXPECT_EQ(keys(loaded->flat.points), Names{"l=1 1"});
}

// The path is not valid UTF-8: FF can never occur in it, and C3 needs a continuation byte but is
// followed by a dot. Each becomes one U+FFFD, the bytes EF BF BD, so the message itself stays
// valid text.
TEST(Imports, RootPathShownAsValidText) {
    MemorySource source;
    auto merged = vellum::imports::load_sections(std::string("d/bad\xFF\xC3.shapes"), std::ref(source));
    EXPECT_EQ(message(merged), "root file 'd/bad\xEF\xBF\xBD\xEF\xBF\xBD.shapes' could not be loaded");
}

} // namespace
