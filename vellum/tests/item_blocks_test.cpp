/*
 * Checks how the blocks of texts, groups, images, patterns and gradients are read line by line,
 * and what is reported for a bad line. Some tests hand lines straight to an item type's parse,
 * where lines count from the start of the block. Others merge a whole document, where the error is
 * moved to the line's place in that document. Within a block a repeated property takes its last
 * value, except for gradient stops, which add up.
 */
#include <gtest/gtest.h>

#include <vellum/item_blocks.hpp>

#include "doc_helpers.hpp"

namespace {

using vellum::Paint;
using vellum::sections::GradientKind;
using vellum_test::message;
using vellum_test::text;

// On failure this records the error and returns a default item, so the caller's checks still run
// instead of reading an empty result.
template <class T> T read(std::initializer_list<std::string> lines) {
    std::vector<std::string> owned(lines);
    auto item = T::parse(owned);
    EXPECT_TRUE(item) << sectdoc::to_string(item.error());
    return item ? *item : T{};
}

// A block that parses gives "<ok>", which matches no error text, so an unexpected success shows up
// as a plain mismatch.
template <class T> std::string error_of(std::initializer_list<std::string> lines) {
    std::vector<std::string> owned(lines);
    auto item = T::parse(owned);
    return item ? std::string("<ok>") : sectdoc::to_string(item.error());
}

// Every bad line of every block kind, on document line 6 (a leading blank line of the block is dropped).
TEST(ItemBlocks, EveryLineErrorWithItsDocumentLine) {
    struct Case {
        std::string_view section;
        std::string_view line;
        std::string_view error;
    };
    // Keywords are case-sensitive, as "Stop 0 red" shows. A keyword without a value mostly reports
    // an empty quoted value, and extra words are refused rather than ignored. A stop's color must
    // be a single word that is itself a color: skin is refused, and so is ff 00 00 in three parts.
    const Case cases[] = {
        {"Texts", "font 24", "invalid font '24' (expected a family and a size)"},
        {"Texts", "font Rubik big", "invalid font 'Rubik big' (expected a family and a size)"},
        {"Texts", "font", "invalid font '' (expected a family and a size)"},
        {"Texts", "align left", "invalid alignment 'left'"},
        {"Texts", "align", "invalid alignment ''"},
        {"Texts", "at a b", "invalid at 'a b'"},
        {"Texts", "at", "invalid at ''"},
        {"Texts", "group x y", "invalid group 'x y'"},
        {"Texts", "stroke red 2", "unknown text line 'stroke red 2'"},
        {"Groups", "opacity", "invalid opacity ''"},
        {"Groups", "parent", "invalid parent ''"},
        {"Groups", "clip a b", "invalid clip 'a b'"},
        {"Groups", "mask", "invalid mask ''"},
        {"Groups", "blur soft", "invalid blur 'soft'"},
        {"Groups", "shadow 0 3 6 skin", "invalid shadow '0 3 6 skin'"},
        {"Groups", "tile a", "unknown group line 'tile a'"},
        {"Images", "corners a b c", "invalid corners 'a b c' (expected four point names)"},
        {"Images", "corners a b c d e", "invalid corners 'a b c d e' (expected four point names)"},
        {"Images", "group x y", "invalid group 'x y'"},
        {"Images", "group", "invalid group ''"},
        {"Images", "fill red", "unknown image line 'fill red'"},
        {"Patterns", "tile", "invalid tile '' (expected one or more path or group names)"},
        {"Patterns", "repeat o u", "invalid repeat 'o u' (expected three point names)"},
        {"Patterns", "repeat o u v w", "invalid repeat 'o u v w' (expected three point names)"},
        {"Patterns", "tiles a", "unknown pattern line 'tiles a'"},
        {"Gradients", "radial c 10", "invalid gradient 'radial c 10'"},
        {"Gradients", "radial c big 2", "invalid gradient 'radial c big 2'"},
        {"Gradients", "linear a", "invalid gradient 'linear a'"},
        {"Gradients", "linear a b c", "invalid gradient 'linear a b c'"},
        {"Gradients", "stop 0.5 skin", "invalid gradient 'stop 0.5 skin'"},
        {"Gradients", "stop 0.5", "invalid gradient 'stop 0.5'"},
        {"Gradients", "stop half red", "invalid gradient 'stop half red'"},
        {"Gradients", "stop 0.5 ff 00 00", "invalid gradient 'stop 0.5 ff 00 00'"},
        {"Gradients", "Stop 0 red", "unknown gradient line 'Stop 0 red'"},
    };
    for (const auto &c : cases) {
        // The gradient's kind line comes first, so that the bad line is the one reported.
        std::string first = c.section == "Gradients" ? "linear a a" : "";
        std::string document =
            text({"# Points", "a 0 0", fmt::format("# {}", c.section), "## item", first, c.line});
        EXPECT_EQ(message(vellum_test::merge(document)),
                  fmt::format("failed to parse shapes: line 6: {}", c.error))
            << c.section << ": " << c.line;
    }
}

TEST(ItemBlocks, GradientWithoutKindFailsAtTheBlocksFirstLine) {
    auto merged = vellum_test::merge(
        text({"# Points", "a 0 0", "# Gradients", "## sky", "", "stop 0 red", "stop 1 blue"}));
    EXPECT_EQ(message(merged), "failed to parse shapes: line 6: gradient has no kind line");
}

TEST(ItemBlocks, Texts) {
    // The last word of a font line is the size and all before it is the family, so Rubik Light 24
    // splits into "Rubik Light" and 24. Content keeps its inner spaces.
    auto t = read<vellum::sections::Text>({"font Rubik Light 24", "content Hello   world", "align center",
                                           "at nose", "group head", "fill face"});
    EXPECT_EQ(t.font, (vellum::sections::FontSpec{"Rubik Light", 24}));
    EXPECT_EQ(t.content, "Hello   world");
    EXPECT_EQ(t.align, vellum::TextAlign::Center);
    EXPECT_EQ(t.at, "nose");
    EXPECT_EQ(t.group, "head");
    // The word face is four hex digits, and each is doubled: f, a, c, e become ff, aa, cc, ee. It
    // is read as a color before it could be a gradient name, whereas ink is not hex and names a
    // gradient.
    EXPECT_EQ(t.fill, Paint::color({0xff, 0xaa, 0xcc, 0xee}));
    EXPECT_EQ(read<vellum::sections::Text>({"fill ink"}).fill, Paint::gradient("ink"));
    EXPECT_EQ(read<vellum::sections::Text>({"content"}).content, "");
    // Spaces around the family and the size are trimmed, but the two between Noto and Sans stay
    // part of the name.
    EXPECT_EQ(read<vellum::sections::Text>({"font  Noto  Sans   12.5 "}).font,
              (vellum::sections::FontSpec{"Noto  Sans", 12.5f}));
    EXPECT_EQ(read<vellum::sections::Text>({"content a", "content b"}).content, "b");
}

TEST(ItemBlocks, Groups) {
    auto g = read<vellum::sections::Group>(
        {"opacity (mul fade 0.5)", "parent body", "clip c", "mask m", "blur 2.5", "shadow 0 3 6 000000aa"});
    // Opacity is kept as the text that was written; the block reader does not turn the expression
    // into a value.
    EXPECT_EQ(g.opacity, "(mul fade 0.5)");
    EXPECT_EQ(g.parent, "body");
    EXPECT_EQ(g.clip, "c");
    EXPECT_EQ(g.mask, "m");
    EXPECT_EQ(g.blur, 2.5f);
    EXPECT_EQ(g.shadow, (vellum::Shadow{0, 3, 6, {0, 0, 0, 0xaa}}));
}

TEST(ItemBlocks, ImagesAndPatterns) {
    auto image = read<vellum::sections::Image>({"source", "corners a b c d", "group g"});
    // An empty source is accepted, while an empty group line in the same block kind is an error.
    EXPECT_EQ(image.source, "");
    EXPECT_EQ(image.corners, (std::array<std::string, 4>{"a", "b", "c", "d"}));
    EXPECT_EQ(image.group, "g");
    EXPECT_EQ(read<vellum::sections::Image>({"source art/face one.png"}).source, "art/face one.png");

    auto pattern = read<vellum::sections::Pattern>({"tile a b", "tile c", "repeat o u v"});
    // The second tile line replaces the first instead of adding to it, so a and b are gone.
    EXPECT_EQ(pattern.tiles, std::vector<std::string>{"c"});
    EXPECT_EQ(pattern.repeat, (std::array<std::string, 3>{"o", "u", "v"}));
}

TEST(ItemBlocks, Gradients) {
    auto linear = read<vellum::sections::Gradient>({"linear a b"});
    EXPECT_EQ(linear.kind, (GradientKind{GradientKind::Linear{"a", "b"}}));
    EXPECT_TRUE(linear.stops.empty());

    // The later radial line replaces the linear one, while the stops gather from both sides of the
    // kind lines. They stay in written order, so offset 1 comes before offset 0.
    auto g = read<vellum::sections::Gradient>(
        {"stop 1 ff0000", "linear a b", "stop 0   0000ff ", "radial c 10 2"});
    EXPECT_EQ(g.kind, (GradientKind{GradientKind::Radial{"c", 10, 2}}));
    EXPECT_EQ(g.stops, (std::vector<vellum::GradientStop>{{1, {255, 0, 0, 255}}, {0, {0, 0, 255, 255}}}));
    EXPECT_EQ(error_of<vellum::sections::Gradient>({"", "stop 0 red"}), "line 1: gradient has no kind line");
}

// The words before the first block are skipped. The deeper header ends what is read of label,
// otherwise "nonsense" would fail as an unknown text line, and reading resumes at the next block.
TEST(ItemBlocks, DeeperHeadersAndLinesOutsideBlocksAreNotRead) {
    auto merged = vellum_test::merge(text({"# Points", "a 0 0", "# Texts", "stray words here", "## label",
                                           "at a", "### inner", "nonsense", "## other", "content x"}));
    ASSERT_TRUE(merged) << message(merged);
    ASSERT_EQ(merged->flat.texts.size(), 2u);
    EXPECT_EQ(merged->flat.texts[0].value.at, "a");
    EXPECT_EQ(merged->flat.texts[1].value.content, "x");
}

} // namespace
