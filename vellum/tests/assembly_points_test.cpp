/*
 * Checks how the Points, Parameters and Colors sections of a shape document become points,
 * anchors, lists, derived points and slots. The tests build small documents and either pass them
 * to assemble and inspect the returned shapes, or pass them to assembly_message and compare the
 * whole error text. Since the messages are compared character by character, a change of wording in
 * the parser shows up here. Several cases also pin which of two errors is reported first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly_helpers.hpp"

namespace {

using quadrel::vector::Vector;
using vellum::Edge;
using vellum_test::assemble;
using vellum_test::assembly_message;

// Defines w as 2 ahead of the points, so the lines may use it in expressions. The argument may
// hold several lines joined with newlines.
std::string points_doc(std::string_view lines) {
    return fmt::format("# Parameters\nw 2\n# Points\n{}\n", lines);
}

TEST(AssemblyPoints, CoordinateLinesAndAnchors) {
    struct Case {
        const char *line;
        Vector at;
        std::optional<vellum::PointAnchor> anchor;
    };
    // An edge keyword sets the anchor for its own axis and leaves only the signed offset as the
    // coordinate: 'left+10' gives 10 with Start, and a bare 'top' gives 0. A sign without a
    // keyword, as in '-5 +7', is a plain number and sets no anchor. One axis can be anchored
    // alone, and a third number is dropped.
    for (const Case &c : std::vector<Case>{
             {"a 10 20", {10, 20}, std::nullopt},
             {"a 10 20 30", {10, 20}, std::nullopt},
             {"a left+10 top", {10, 0}, vellum::PointAnchor{Edge::Start, Edge::Start}},
             {"a right-4 center", {-4, 0}, vellum::PointAnchor{Edge::End, Edge::Center}},
             {"a center center", {0, 0}, vellum::PointAnchor{Edge::Center, Edge::Center}},
             {"a -5 +7", {-5, 7}, std::nullopt},
             {"a 3 bottom-1.5", {3, -1.5f}, vellum::PointAnchor{std::nullopt, Edge::End}},
         }) {
        auto shapes = assemble(points_doc(c.line));
        ASSERT_TRUE(shapes) << c.line << ": " << vellum_test::message(shapes);
        EXPECT_EQ(shapes->points.at("a"), c.at) << c.line;
        if (c.anchor) {
            // Stops the test when the entry is absent, so the lookup below is made only on a key
            // that exists.
            ASSERT_TRUE(shapes->anchors.contains("a")) << c.line;
            EXPECT_EQ(shapes->anchors.at("a"), *c.anchor) << c.line;
        } else {
            EXPECT_TRUE(shapes->anchors.empty()) << c.line;
        }
    }
}

TEST(AssemblyPoints, BadLinesQuoteTheirRest) {
    struct Case {
        const char *line;
        const char *message;
    };
    // The quoted text is what follows the point's name, rebuilt from tokens, which is why '(mul w'
    // comes back as '( mul w'. Keywords are tied to an axis and to lower case: 'top' fails as x,
    // 'left' fails as y. A segment end that is defined later, is a list, or is the point itself
    // gives 'not defined before it', while a name found nowhere gives 'unknown point'.
    for (const Case &c : std::vector<Case>{
             {"a top 0", "failed to parse shapes: invalid point coordinates 'top 0'"},
             {"a 0 left", "failed to parse shapes: invalid point coordinates '0 left'"},
             {"a Left 0", "failed to parse shapes: invalid point coordinates 'Left 0'"},
             {"a left+ 0", "failed to parse shapes: invalid point coordinates 'left+ 0'"},
             {"a +left 0", "failed to parse shapes: invalid point coordinates '+left 0'"},
             {"a 5", "failed to parse shapes: invalid point coordinates '5'"},
             {"a", "failed to parse shapes: invalid point coordinates ''"},
             {"a List 0 0", "failed to parse shapes: invalid point coordinates 'List 0 0'"},
             {"l list 0 0 10", "failed to parse shapes: invalid point list 'list 0 0 10'"},
             {"l list left 0", "failed to parse shapes: invalid point list 'list left 0'"},
             {"a 0 0\nb 1 1\nm segment a b 0.5 across 1",
              "failed to parse shapes: invalid derived point 'segment a b 0.5 across 1'"},
             {"a 0 0\nm segment a", "failed to parse shapes: invalid derived point 'segment a'"},
             {"a 0 0\nb 1 1\nm segment a b",
              "failed to parse shapes: invalid value expression 'segment a b'"},
             {"a 0 0\nb 1 1\nm segment a b (mul w",
              "failed to parse shapes: invalid value expression 'segment a b ( mul w'"},
             {"a 0 0\nb 1 1\nm segment a b nope", "unknown parameter 'nope' referenced in 'm'"},
             {"a 0 0\nm segment a z 0.5\nz 1 1",
              "derived point 'm' measures from 'z', which is not defined before it"},
             {"a 0 0\nm segment a z 0.5", "unknown point 'z' referenced in 'm'"},
             {"a 0 0\nl list 1 1\nm segment a l 0.5",
              "derived point 'm' measures from 'l', which is not defined before it"},
             {"a 0 0\nm segment a m 0.5",
              "derived point 'm' measures from 'm', which is not defined before it"},
         }) {
        EXPECT_EQ(assembly_message(points_doc(c.line)), c.message) << c.line;
    }
}

TEST(AssemblyPoints, SegmentsListsAndIndices) {
    // The list l stands between b and c on purpose, to show that lists take no point index. The
    // two parallel pairs on m check that a repeated keyword replaces the earlier value instead of
    // adding to it.
    auto shapes = assemble(points_doc("b 0 0\nl list 0 0 10 0\nc 10 0\nempty list\n"
                                      "m segment b c 0.5 parallel 2 orthogonal -1 parallel 3\n"
                                      "n segment b m (mul w 0.25)"));
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    // Indices count points in document order, so c is 1 even though it is the third line.
    EXPECT_EQ(shapes->point_index("b"), 0u);
    EXPECT_EQ(shapes->point_index("c"), 1u);
    EXPECT_EQ(shapes->point_index("m"), 2u);
    EXPECT_EQ(shapes->point_index("l"), std::nullopt);
    ASSERT_EQ(shapes->lists.size(), 2u);
    EXPECT_EQ(shapes->lists.at("l"), (std::vector<Vector>{{0, 0}, {10, 0}}));
    // A list without coordinates is valid and empty, unlike a point without coordinates, which is
    // refused.
    EXPECT_TRUE(shapes->lists.at("empty").empty());
    // Along 3 (the later pair wins) and across -1, measured at rest.
    EXPECT_EQ(shapes->points.at("m"), (Vector{8, -1}));
    // A derived point may measure from an earlier derived point; w = 2 gives the fraction 0.5.
    EXPECT_EQ(shapes->points.at("n"), (Vector{4, -0.5f}));
    // The rule refers to its ends by point index, here b = 0 and c = 1, so it depends on the order
    // of the points.
    const auto &rule = shapes->derived.at("m");
    EXPECT_EQ(rule.from, 0u);
    EXPECT_EQ(rule.to, 1u);
}

TEST(AssemblyPoints, ParametersAndColorSlots) {
    auto shapes = assemble("# Parameters\nw -0.5\n# Colors\nskin ff8800\n# Points\na 0 0\n");
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    EXPECT_EQ(shapes->parameters.at("w"), -0.5f);
    // Six hex digits leave the alpha at 255; 88 in hex is 136.
    EXPECT_EQ(shapes->colors.at("skin"), (tincture::Color{255, 136, 0, 255}));

    EXPECT_EQ(assembly_message("# Parameters\nw 1 2\n# Points\na 0 0\n"),
              "failed to parse shapes: invalid parameter 'w 1 2'");
    EXPECT_EQ(assembly_message("# Parameters\nwing two\n# Points\na 0 0\n"),
              "failed to parse shapes: invalid parameter 'wing two'");
    EXPECT_EQ(assembly_message("# Colors\nskin zz\n# Points\na 0 0\n"),
              "failed to parse shapes: invalid color slot 'skin zz'");
    // Parameters first: a bad parameter stops before the colours and points are read.
    EXPECT_EQ(assembly_message("# Colors\nskin zz\n# Parameters\nw x\n# Points\na top 0\n"),
              "failed to parse shapes: invalid parameter 'w x'");
    // With no parameter at fault, the colour error is reported ahead of the bad point 'a top 0'.
    EXPECT_EQ(assembly_message("# Colors\nskin zz\n# Points\na top 0\n"),
              "failed to parse shapes: invalid color slot 'skin zz'");
}

TEST(AssemblyPoints, NoPointsUnlessListsStandIn) {
    const char *no_points = "no points defined (expected a '# Points' section)";
    // The heading must match exactly and the lines must stand directly under it: '# Point' and
    // lines below '## inner' yield no points. A list is enough to pass, even with no single point.
    EXPECT_EQ(assembly_message("# Paths\n## body\nfill skin\n"), no_points);
    EXPECT_EQ(assembly_message("# Point\na 0 0\n"), no_points);
    EXPECT_EQ(assembly_message("# Points\n## inner\na 0 0\n"), no_points);
    EXPECT_EQ(assembly_message("# Points\nl list 1 2\n"), "<ok>");
}

} // namespace
