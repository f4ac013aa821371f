/*
 * Checks how the subdivide and smooth modifiers rewrite a path's draw commands. Each test wraps
 * its path lines in one shared document through doc, assembles it, and compares the outline text
 * or the positions of the points the modifiers created. A created point takes its name from the
 * start of the segment it lies on, so b_mid lies between b and the point after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "modifier_helpers.hpp"

namespace {

using vellum_test::assemble;
using vellum_test::outline;
using vellum_test::position;

std::string doc(std::string_view paths) {
    return fmt::format("# Parameters\nmany 40\n"
                       "# Points\na 0 0\nb 8 0\nc 0 8\nA 0 0\nB 4 0\nC 4 4\nD 0 4\nk 1 1\n"
                       "# Paths\n{}\n",
                       paths);
}

// Counts command letters, the closing Z included. It looks at single characters, so it suits only
// outlines whose point names hold none of these capitals: a, b and c are fine, but the point C
// would count as a segment.
std::size_t segments(const std::string &text) {
    std::size_t count = 0;
    for (char c : text) {
        count += c == 'L' || c == 'Q' || c == 'C' || c == 'Z';
    }
    return count;
}

TEST(ModifierSubdivide, SplitsEveryStraightSegmentOfATriangle) {
    auto shapes = assemble(doc("## t\ndraw M a L b L c Z\nsubdivide\n"
                               "## twice\ndraw M a L b L c Z\nsubdivide 2\n"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    const std::string once = outline(*shapes, vellum_test::path_named(*shapes, "t")->commands);
    // The closing side is split too: L c_mid is added and Z draws the remaining half, from c_mid
    // back to a.
    EXPECT_EQ(once, "M a L a_mid L b L b_mid L c L c_mid Z");
    EXPECT_EQ(position(*shapes, "a_mid"), (quadrel::vector::Vector{4, 0}));
    EXPECT_EQ(position(*shapes, "b_mid"), (quadrel::vector::Vector{4, 4}));
    EXPECT_EQ(position(*shapes, "c_mid"), (quadrel::vector::Vector{0, 4}));
    // Each pass doubles the count: 3 segments, then 6, then 12.
    EXPECT_EQ(segments(outline(*shapes, vellum_test::path_named(*shapes, "twice")->commands)), 12u);
}

TEST(ModifierSubdivide, AFractionalCountAddsAPassAtAQuarter) {
    auto shapes = assemble(doc("## t\ndraw M a L b L c Z\nsubdivide 1.5"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    const std::string text = outline(*shapes, vellum_test::path_named(*shapes, "t")->commands);
    EXPECT_EQ(segments(text), 12u);
    // a -> a_mid (4, 0) split a quarter of the way: (1, 0); a_mid -> b: (5, 0).
    EXPECT_EQ(text.substr(0, 24), "M a L a_mid_ L a_mid L a");
    // The name a_mid is taken by the first pass, so the point between a and a_mid gets a trailing
    // underscore.
    EXPECT_EQ(position(*shapes, "a_mid_"), (quadrel::vector::Vector{1, 0}));
    EXPECT_EQ(position(*shapes, "a_mid_mid"), (quadrel::vector::Vector{5, 0}));
}

TEST(ModifierSubdivide, CountsCurvesAndDegenerateLines) {
    EXPECT_EQ(outline(assemble(doc("## arm\ndraw M a L b Z\nsubdivide 0")), "arm"),
              "error: failed to parse shapes: modifier 'arm' needs a count of at least one");
    // The curve stays whole, and so does L c, which runs from c to c and has no length.
    EXPECT_EQ(outline(assemble(doc("## arm\ndraw M a Q b c L c L a\nsubdivide")), "arm"),
              "M a Q b c L c L c_mid L a");
    // A constant count above 16 is refused (a parameter count is clamped: see the bound tests).
    EXPECT_EQ(outline(assemble(doc("## arm\ndraw M a L b\nsubdivide 17")), "arm"),
              "error: failed to parse shapes: modifier 'arm' needs a count of at most 16");
}

TEST(ModifierSmooth, ASquareBecomesCurvesThroughItsEdgeMidpoints) {
    const std::string expected = "M D_mid Q A A_mid Q B B_mid Q C C_mid Q D D_mid Z";
    EXPECT_EQ(outline(assemble(doc("## sq\ndraw M A L B L C L D Z\nsmooth")), "sq"), expected);
    // An explicit return to A before Z must not add a corner or an empty edge.
    EXPECT_EQ(outline(assemble(doc("## sq\ndraw M A L B L C L D L A Z\nsmooth")), "sq"), expected);
    auto shapes = assemble(doc("## sq\ndraw M A L B L C L D Z\nsmooth"));
    ASSERT_TRUE(shapes);
    EXPECT_EQ(position(*shapes, "D_mid"), (quadrel::vector::Vector{0, 2}));
    EXPECT_EQ(position(*shapes, "B_mid"), (quadrel::vector::Vector{4, 2}));
}

TEST(ModifierSmooth, OpenPolylinesAndSubpathsThatStay) {
    EXPECT_EQ(outline(assemble(doc("## p\ndraw M A L B L C\nsmooth")), "p"), "M A Q B C");
    // Inner corners become control points, the two ends stay, and neighbouring curves meet halfway
    // between their controls.
    EXPECT_EQ(outline(assemble(doc("## p\ndraw M A L B L C L D L k\nsmooth")), "p"),
              "M A Q B B_mid Q C C_mid Q D k");
    // The first subpath already holds a curve and the second has no inner corner, so only the
    // third changes.
    EXPECT_EQ(outline(assemble(doc("## p\ndraw M A Q B C L D M a L b M A L B L C\nsmooth")), "p"),
              "M A Q B C L D M a L b M A Q B C");
}

TEST(ModifierSmooth, OrderWithSubdivideMatters) {
    const std::string first = outline(assemble(doc("## p\ndraw M A L B L C L D Z\nsubdivide\nsmooth")), "p");
    const std::string second = outline(assemble(doc("## p\ndraw M A L B L C L D Z\nsmooth\nsubdivide")), "p");
    EXPECT_EQ(first,
              "M D_mid_mid Q A A_mid_ Q A_mid A_mid_mid Q B B_mid_ Q B_mid B_mid_mid Q C C_mid_ Q C_mid "
              "C_mid_mid Q D D_mid_ Q D_mid D_mid_mid Z");
    // Curves are never split: smoothing first leaves nothing straight but the closing segment.
    EXPECT_EQ(second, "M D_mid Q A A_mid Q B B_mid Q C C_mid Q D D_mid Z");
}

} // namespace
