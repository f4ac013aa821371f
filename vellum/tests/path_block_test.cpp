/*
 * Checks how the lines under a path header become a Path: paints, plain fields, strokes, draw
 * commands and modifiers, and the error text for lines that are refused. Most tests call the
 * parser directly through read or parse_stroke, while those that depend on document line numbers
 * or deeper headers go through merge. Widths, offsets and modifiers are expected back as text,
 * since reading a block checks their form and leaves their values for later.
 */
#include <gtest/gtest.h>

#include <vellum/path_block.hpp>

#include "doc_helpers.hpp"

namespace {

using vellum::Paint;
using vellum::sections::DrawCommand;
using vellum::sections::Path;
using vellum_test::message;
using vellum_test::text;

// The path read from lines, or fails the test.
Path read(std::initializer_list<std::string> lines) {
    // Path::parse is given a vector, so the list is copied into one that outlives the call. The
    // error is touched only when the expectation fails, and an empty Path then lets the calling
    // test carry on.
    std::vector<std::string> owned(lines);
    auto path = Path::parse(owned);
    EXPECT_TRUE(path) << sectdoc::to_string(path.error());
    return path ? *path : Path{};
}

// Every bad path line, placed on document line 7 after a blank line inside the block.
TEST(PathBlock, EveryLineErrorWithItsDocumentLine) {
    // The quoted text is the value after the keyword, or the whole line for an unknown keyword,
    // trimmed at both ends but with inner spacing kept. Keywords match as whole words and by case,
    // so Fill and strokes are unknown. A dash list must be a single word, which is why "4, 2" is
    // refused although "4,2" is accepted.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"fill-rule EvenOdd", "invalid fill rule 'EvenOdd'"},
        {"fill-rule", "invalid fill rule ''"},
        {"stroke", "invalid stroke ''"},
        {"stroke red", "invalid stroke 'red'"},
        {"stroke red 2 cap", "invalid stroke 'red 2 cap'"},
        {"stroke red 2 dash 4, 2", "invalid stroke 'red 2 dash 4, 2'"},
        {"stroke red 2 dash 4,,2", "invalid stroke 'red 2 dash 4,,2'"},
        {"stroke red 2 cap Round", "invalid stroke 'red 2 cap Round'"},
        {"stroke red 2 width 3", "invalid stroke 'red 2 width 3'"},
        {"stroke red 2 miter-limit sharp", "invalid stroke 'red 2 miter-limit sharp'"},
        {"stroke red ( w", "invalid stroke 'red ( w'"},
        {"stroke red w )", "invalid stroke 'red w )'"},
        {"stroke red (add w)", "invalid stroke 'red (add w)'"},
        {"stroke red )", "invalid stroke 'red )'"},
        {"group", "invalid group ''"},
        {"group a b", "invalid group 'a b'"},
        {"clip a b", "invalid clip 'a b'"},
        {"mask", "invalid mask ''"},
        {"blur soft", "invalid blur 'soft'"},
        {"blur", "invalid blur ''"},
        {"shadow 2 2 4 skin", "invalid shadow '2 2 4 skin'"},
        {"shadow 2 2 4", "invalid shadow '2 2 4'"},
        {"shadow 2 2 4 black 1", "invalid shadow '2 2 4 black 1'"},
        {"shadow x 2 4 black", "invalid shadow 'x 2 4 black'"},
        {"draw M", "invalid draw spec 'M'"},
        {"draw m a", "invalid draw spec 'm a'"},
        {"draw M a L", "invalid draw spec 'M a L'"},
        {"draw C a b", "invalid draw spec 'C a b'"},
        {"draw M a X b", "invalid draw spec 'M a X b'"},
        {"draw  M a  Through l", "invalid draw spec 'M a  Through l'"},
        {"offset", "unknown path line 'offset'"},
        {"Fill red", "unknown path line 'Fill red'"},
        {"strokes red 2", "unknown path line 'strokes red 2'"},
        {"  tile a  ", "unknown path line 'tile a'"},
    };
    for (const auto &[line, error] : cases) {
        std::string document =
            text({"# Points", "a 0 0", "# Paths", "## body", "fill red", "", line, "draw M a"});
        EXPECT_EQ(message(vellum_test::merge(document)),
                  fmt::format("failed to parse shapes: line 7: {}", error))
            << line;
    }
}

TEST(PathBlock, ErrorAtBlockLineIndexCountsBlankLines) {
    std::vector<std::string> lines{"fill red", "", "draw M a", "blur soft"};
    auto path = Path::parse(lines);
    ASSERT_FALSE(path);
    EXPECT_EQ(sectdoc::to_string(path.error()), "line 4: invalid blur 'soft'");
}

TEST(PathBlock, PaintsNamesAndPlainFields) {
    Path path = read({"fill face", "group arms", "clip  body ", "mask m", "fill-rule evenodd", "blur 2.5",
                      "offset (mul s 2)", "shadow 2 2 4 black"});
    // Four hex digits are a short colour with alpha, each digit doubled: f, a, c, e give ff, aa,
    // cc, ee. A word that reads as a colour is therefore not taken as a gradient name.
    EXPECT_EQ(path.fill, Paint::color({0xff, 0xaa, 0xcc, 0xee}));
    EXPECT_EQ(path.group, "arms");
    EXPECT_EQ(path.clip, "body");
    EXPECT_EQ(path.mask, "m");
    EXPECT_EQ(path.fill_rule, vellum::FillRule::EvenOdd);
    EXPECT_EQ(path.blur, 2.5f);
    // The expression is stored exactly as written; s needs no definition here.
    EXPECT_EQ(path.offset, "(mul s 2)");
    EXPECT_EQ(path.shadow, (vellum::Shadow{2, 2, 4, {0, 0, 0, 255}}));
    // No draw line gives no value at all, unlike a bare draw, which gives an empty list.
    EXPECT_EQ(path.draw, std::nullopt);
    EXPECT_EQ(path.stroke, std::nullopt);

    EXPECT_EQ(read({"fill Red"}).fill, Paint::color({255, 0, 0, 255}));
    // Whatever is not a colour becomes a gradient name, even an empty one or one with a space, so
    // a fill line with a misspelt colour gives no error here.
    EXPECT_EQ(read({"fill skin"}).fill, Paint::gradient("skin"));
    EXPECT_EQ(read({"fill"}).fill, Paint::gradient(""));
    EXPECT_EQ(read({"fill light blue"}).fill, Paint::gradient("light blue"));
    // A repeated keyword replaces the earlier value.
    EXPECT_EQ(read({"blur 1", "blur 3"}).blur, 3.0f);
    EXPECT_EQ(read({"fill red", "fill ink"}).fill, Paint::gradient("ink"));
}

TEST(PathBlock, StrokeLines) {
    auto stroke = vellum::sections::parse_stroke("red (mul w 2) join bevel");
    ASSERT_TRUE(stroke);
    // Brackets are split off as words of their own and the words are joined again with single
    // spaces, so the text differs from the input.
    EXPECT_EQ(stroke->width, "( mul w 2 )");
    EXPECT_EQ(stroke->stroke.paint, Paint::color({255, 0, 0, 255}));
    // The inner stroke keeps a width of 1 here; the width that was written is the text checked
    // above.
    EXPECT_EQ(stroke->stroke.width, vellum::values::Value::number(1));
    EXPECT_EQ(stroke->stroke.cap_start, vellum::LineCap::Round);
    EXPECT_EQ(stroke->stroke.cap_end, vellum::LineCap::Round);
    EXPECT_EQ(stroke->stroke.join, vellum::LineJoin::Bevel);
    EXPECT_EQ(stroke->stroke.miter_limit, 4.0f);
    EXPECT_TRUE(stroke->stroke.dash.empty());
    EXPECT_EQ(stroke->stroke.dash_offset, 0.0f);

    // Brackets are optional because the operator fixes how many operands follow: mul takes w and
    // 2, and the width ends there. That is how the parser knows where the options begin.
    EXPECT_EQ(vellum::sections::parse_stroke("red mul w 2")->width, "mul w 2");
    EXPECT_EQ(vellum::sections::parse_stroke("red (w)")->width, "( w )");
    EXPECT_EQ(vellum::sections::parse_stroke("red add (mul w 2) 1")->width, "add ( mul w 2 ) 1");
    auto green = vellum::sections::parse_stroke("00ff00 3");
    EXPECT_EQ(green->stroke.paint, Paint::color({0, 255, 0, 255}));
    EXPECT_EQ(green->width, "3");
    EXPECT_EQ(vellum::sections::parse_stroke("line 3")->stroke.paint, Paint::gradient("line"));

    // Options apply from left to right. The word cap sets both ends, so a cap-end after it changes
    // one end, while a cap-end before it is overwritten.
    auto caps = vellum::sections::parse_stroke("red 2 cap butt cap-end square");
    EXPECT_EQ(caps->stroke.cap_start, vellum::LineCap::Butt);
    EXPECT_EQ(caps->stroke.cap_end, vellum::LineCap::Square);
    auto later = vellum::sections::parse_stroke("red 2 cap-end square cap butt");
    EXPECT_EQ(later->stroke.cap_start, vellum::LineCap::Butt);
    EXPECT_EQ(later->stroke.cap_end, vellum::LineCap::Butt);
    auto dashed = vellum::sections::parse_stroke("red 2 dash 1,2 dash 4,2 dash-offset 1.5 miter-limit 10");
    // The second dash list replaces the first instead of extending it.
    EXPECT_EQ(dashed->stroke.dash, (std::vector<float>{4, 2}));
    EXPECT_EQ(dashed->stroke.dash_offset, 1.5f);
    EXPECT_EQ(dashed->stroke.miter_limit, 10.0f);

    // Two stroke lines: the second wins whole.
    Path path = read({"stroke red 2 cap butt join miter", "stroke blue 3"});
    EXPECT_EQ(path.stroke->stroke.paint, Paint::color({0, 0, 255, 255}));
    // Cap and join are back to their defaults, so nothing of the first line leaks into the second.
    EXPECT_EQ(path.stroke->stroke.cap_start, vellum::LineCap::Round);
    EXPECT_EQ(path.stroke->stroke.join, vellum::LineJoin::Round);
}

TEST(PathBlock, SkipExpressionChecksStructureOnly) {
    // On success, end is the index just past the first expression. In the second case add takes w
    // and 2, which gives 3 and leaves x unread.
    struct Case {
        std::vector<std::string> tokens;
        bool ok;
        std::size_t end;
    };
    const Case cases[] = {
        {{"w"}, true, 1},
        {{"add", "w", "2", "x"}, true, 3},
        {{"(", "add", "w", "2", ")"}, true, 5},
        {{"add", "(", "w", ")", "mul", "1", "2"}, true, 7},
        {{"add", "w"}, false, 0},
        {{"(", "w"}, false, 0},
        {{"(", "w", "x", ")"}, false, 0},
        {{")"}, false, 0},
        {{}, false, 0},
    };
    for (const auto &c : cases) {
        std::size_t i = 0;
        EXPECT_EQ(vellum::sections::skip_expression(c.tokens, i), c.ok);
        // The index is checked only on success; after a failure its value is left open.
        if (c.ok) {
            EXPECT_EQ(i, c.end);
        }
    }
}

TEST(PathBlock, DrawLinesAndModifiers) {
    Path path = read({"draw M a L b Z", "mirror x", "array 4 step 10 0", "smooth"});
    ASSERT_TRUE(path.draw);
    EXPECT_EQ(*path.draw, (std::vector<DrawCommand>{
                              {DrawCommand::Move{"a"}}, {DrawCommand::Line{"b"}}, {DrawCommand::Close{}}}));
    EXPECT_EQ(path.modifiers, (std::vector<std::string>{"mirror x", "array 4 step 10 0", "smooth"}));

    // The word after M is always read as its point, so Z here is a name and not a close.
    EXPECT_EQ(*read({"draw M Z"}).draw, (std::vector<DrawCommand>{{DrawCommand::Move{"Z"}}}));
    // A spec need not begin with M to be accepted at this stage. Unlike M or Q, through and curve
    // are written in lower case.
    EXPECT_EQ(*read({"draw Q c e C c1 c2 e through l curve k"}).draw,
              (std::vector<DrawCommand>{{DrawCommand::Quad{"c", "e"}},
                                        {DrawCommand::Cubic{"c1", "c2", "e"}},
                                        {DrawCommand::Through{"l"}},
                                        {DrawCommand::Curve{"k"}}}));
    // A bare draw is present and empty; a second draw line replaces the first.
    EXPECT_EQ(read({"draw"}).draw, std::vector<DrawCommand>{});
    EXPECT_EQ(*read({"draw M a L b", "draw M c"}).draw, (std::vector<DrawCommand>{{DrawCommand::Move{"c"}}}));
    // Modifier lines are kept whole and trimmed, in order.
    EXPECT_EQ(read({"  jitter  2 seed 1  ", "subdivide"}).modifiers,
              (std::vector<std::string>{"jitter  2 seed 1", "subdivide"}));
}

TEST(PathBlock, DeeperHeadersAreNotRead) {
    auto merged = vellum_test::merge(text(
        {"# Points", "a 0 0", "# Paths", "## body", "draw M a", "### notes", "bogus line", "blur soft"}));
    // Either line under "### notes" would be an error if it were read as part of the body block,
    // so a successful merge shows that both were passed over.
    ASSERT_TRUE(merged) << message(merged);
    ASSERT_EQ(merged->flat.paths.size(), 1u);
    EXPECT_EQ(merged->flat.paths[0].value.blur, std::nullopt);
}

TEST(PathBlock, UnicodeWhiteSpaceTrimsAndSplits) {
    // U+00A0 and U+3000 count as white space in lines and between words.
    Path path = read({"\xC2\xA0"
                      "blur\xE3\x80\x80"
                      "2\xC2\xA0",
                      "group\xC2\xA0"
                      "arms"});
    EXPECT_EQ(path.blur, 2.0f);
    EXPECT_EQ(path.group, "arms");
}

} // namespace
