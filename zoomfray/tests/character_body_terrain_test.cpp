// The ground index: boxes per object and per run of sixteen edges, and its lazy queries.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>
#include <zoomfray/character/terrain.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::terrain::Bounds;
using zoomfray::character::terrain::Terrain;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;

// Takes the points by value and moves them on, so a caller can pass a braced list or a temporary
// such as ring(17) without a further copy here.
GroundObject object(GroundKind kind, std::vector<Vector> points) {
    return GroundObject{std::move(points), {kind}};
}

// n points on a circle of radius 100 about the origin.
std::vector<Vector> ring(std::size_t n) {
    std::vector<Vector> points;
    for (std::size_t i = 0; i < n; ++i) {
        // The angle is worked out in double and narrowed to float only at the end. Point 0 is
        // (100, 0), and i stops at n - 1, so the start is not repeated as a last point; closing
        // the ring is left to the Solid kind.
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        points.push_back({static_cast<float>(100.0 * std::cos(a)), static_cast<float>(100.0 * std::sin(a))});
    }
    return points;
}

// The corner order fixes the edge numbers: edge 0 runs along y0 from x0 to x1, edge 2 returns
// along y1. Edge 3, from (x0, y1) back to (x0, y0), exists only when the kind is Solid.
GroundObject box(GroundKind kind, float x0, float y0, float x1, float y1) {
    return object(kind, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Drains the range into text such as "0:0 0:1", object before vertex, so one string comparison
// checks membership, order and duplicates together. A range that yields nothing gives "".
template <class Range> std::string vertices(Range range) {
    std::string out;
    for (const auto &item : range) {
        out += fmt::format("{}{}:{}", out.empty() ? "" : " ", item.object, item.vertex);
    }
    return out;
}

template <class Range> std::string grounds(Range range) {
    std::string out;
    for (const auto &item : range) {
        out += fmt::format("{}{}", out.empty() ? "" : " ", item.object);
    }
    return out;
}

// Far larger than any coordinate used in these tests, so a query with it leaves out only what has
// no box or starts no edge.
const Bounds everywhere{{-1e6f, -1e6f}, {1e6f, 1e6f}};

TEST(Terrain, EmptyLayerHasOneRunStartAndAnswersNothing) {
    const std::vector<GroundObject> layer;
    const Terrain terrain(layer);
    EXPECT_TRUE(terrain.object_bounds().empty());
    EXPECT_TRUE(terrain.run_bounds().empty());
    // The list has one entry more than there are objects, the last being the total number of runs,
    // so with no objects a single 0 remains.
    EXPECT_EQ(terrain.run_starts(), std::vector<std::size_t>{0});
    EXPECT_EQ(grounds(terrain.grounds_near(everywhere)), "");
    EXPECT_EQ(vertices(terrain.vertices_near(everywhere)), "");
    EXPECT_FALSE(terrain.solid_at({0, 0}));
}

TEST(Terrain, ObjectWithoutPointsHasTheEmptyBoxAndIsNeverYielded) {
    const std::vector<GroundObject> layer{object(GroundKind::Solid, {}), box(GroundKind::Open, 0, 0, 10, 10)};
    const Terrain terrain(layer);
    EXPECT_EQ(terrain.object_bounds()[0], Bounds{});
    // Object i owns the runs from entry i up to entry i + 1. The pointless object gets the empty
    // span 0 to 0, and the box, with three edges, gets the one run 0 to 1.
    EXPECT_EQ(terrain.run_starts(), (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(grounds(terrain.grounds_near(everywhere)), "1");
}

TEST(Terrain, SeventeenPointSolidClosesItsSecondRunThroughPointZero) {
    const std::vector<GroundObject> layer{object(GroundKind::Solid, ring(17))};
    const Terrain terrain(layer);
    const auto &points = layer[0].points;
    ASSERT_EQ(terrain.run_bounds().size(), 2u);
    // Seventeen points make seventeen edges here. Edges 0 to 15 fill the first run, and edge 16,
    // from point 16 back to point 0, is alone in the second.
    EXPECT_EQ(terrain.run_bounds()[1], Bounds::of(points[16]).with(points[0]));
    Bounds first;
    // The bound includes 16 because edge 15 ends at that point, so sixteen edges touch seventeen
    // points.
    for (std::size_t i = 0; i <= 16; ++i) {
        first = first.with(points[i]);
    }
    EXPECT_EQ(terrain.run_bounds()[0], first);
    EXPECT_EQ(terrain.object_bounds()[0], first.with(points[0]));
    // Both runs hold point 16; the second yields only vertex 16, which starts the closing edge.
    const std::string near16 = vertices(terrain.segments_near(Bounds::of(points[16])));
    // A run that meets the query is yielded whole, which is why vertices far from point 16 appear
    // too. The space after "0:1" keeps it from matching "0:10".
    EXPECT_TRUE(near16.starts_with("0:0 0:1 ") && near16.ends_with("0:14 0:15 0:16")) << near16;
    EXPECT_EQ(terrain.edge(0, 16)->b, points[0]);
}

TEST(Terrain, SeventeenPointOpenHasSixteenEdges) {
    const std::vector<GroundObject> layer{object(GroundKind::Open, ring(17))};
    const Terrain terrain(layer);
    EXPECT_EQ(terrain.run_bounds().size(), 2u);
    EXPECT_EQ(zoomfray::character::terrain::edge_count(layer[0]), 16u);
    // Sixteen edges would fit one run, but vertex 16 still needs a place for vertices_near, so the
    // second run holds that single point.
    EXPECT_EQ(terrain.run_bounds()[1], Bounds::of(layer[0].points[16]));
    const std::string all = vertices(terrain.vertices_near(everywhere));
    EXPECT_TRUE(all.ends_with("0:15 0:16")) << all;
    const std::string edges = vertices(terrain.segments_near(everywhere));
    EXPECT_TRUE(edges.ends_with("0:14 0:15")) << edges;
    // Near point 16 both runs meet; only vertex 16 of the second is left out as starting no edge.
    const Bounds near16 = Bounds::of(layer[0].points[16]);
    EXPECT_TRUE(vertices(terrain.vertices_near(near16)).ends_with("0:15 0:16"));
    EXPECT_TRUE(vertices(terrain.segments_near(near16)).ends_with("0:14 0:15"));
    EXPECT_FALSE(terrain.edge(0, 16).has_value());
}

TEST(Terrain, OnePointObjects) {
    const std::vector<GroundObject> layer{object(GroundKind::Solid, {{5, 5}}),
                                          object(GroundKind::Open, {{5, 5}})};
    const Terrain terrain(layer);
    EXPECT_EQ(vertices(terrain.vertices_near(everywhere)), "0:0 1:0");
    // The lone Solid point closes onto itself and so has one edge of zero length; the Open one has
    // none.
    EXPECT_EQ(vertices(terrain.segments_near(everywhere)), "0:0");
    const auto edge = terrain.edge(0, 0);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->a, edge->b);
    EXPECT_FALSE(terrain.edge(1, 0).has_value());
}

TEST(Terrain, RunsOutsideTheQueryAreSkipped) {
    // A straight line of 40 points along x: runs over points [0, 16], [16, 32], [32, 39].
    std::vector<Vector> line;
    for (int i = 0; i < 40; ++i) {
        line.push_back({static_cast<float>(i * 10), 0});
    }
    const std::vector<GroundObject> layer{object(GroundKind::Open, line)};
    const Terrain terrain(layer);
    // At ten units per point the middle run spans x from 160 to 320. The neighbouring boxes end at
    // 160 and start at 320, far from 250, so exactly sixteen edges come back.
    EXPECT_EQ(vertices(terrain.segments_near(Bounds::of({250, 0}))),
              "0:16 0:17 0:18 0:19 0:20 0:21 0:22 0:23 0:24 0:25 0:26 0:27 0:28 0:29 0:30 0:31");
    // Point 32 ends the middle run and starts the last; the last vertex starts no edge.
    EXPECT_EQ(vertices(terrain.vertices_near(Bounds::of({390, 0}))),
              "0:32 0:33 0:34 0:35 0:36 0:37 0:38 0:39");
    EXPECT_EQ(vertices(terrain.segments_near(Bounds::of({390, 0}))), "0:32 0:33 0:34 0:35 0:36 0:37 0:38");
}

TEST(Terrain, QueriesMeetBoxesWithinTwoUnits) {
    const std::vector<GroundObject> layer{object(GroundKind::Open, {{-1024, 64}, {1024, 64}})};
    const Terrain terrain(layer);
    struct Case {
        Bounds query;
        const char *found;
    };
    // The line's box is flat at y = 64 and spans x from -1024 to 1024. Each row pairs a gap of
    // 1.5, which is found, with one of 2.5, which is not: 65.5 - 64 against 66.5 - 64.
    const Case cases[] = {
        {{{-10, 65.5f}, {10, 70}}, "0"},      {{{-10, 66.5f}, {10, 70}}, ""},
        {{{-10, 50}, {10, 62.5f}}, "0"},      {{{-10, 50}, {10, 61.5f}}, ""},
        {{{1025.5f, 0}, {1100, 100}}, "0"},   {{{1026.5f, 0}, {1100, 100}}, ""},
        {{{-1100, 0}, {-1025.5f, 100}}, "0"}, {{{-1100, 0}, {-1026.5f, 100}}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(grounds(terrain.grounds_near(c.query)), c.found) << c.query.min.x << " " << c.query.min.y;
        // The first character of an empty string is the terminating zero, so *c.found is false
        // exactly when nothing is expected.
        EXPECT_EQ(vertices(terrain.segments_near(c.query)), *c.found ? "0:0" : "") << c.query.min.y;
    }
}

TEST(Terrain, ContainingCountsTheTopEdgeInsideAndTheBottomOutside) {
    // Both boxes cover the same area, so the expected "0" also shows that an Open object contains
    // no point.
    const std::vector<GroundObject> layer{box(GroundKind::Solid, -200, 0, 200, 100),
                                          box(GroundKind::Open, -200, 0, 200, 100)};
    const Terrain terrain(layer);
    struct Case {
        Vector point;
        bool inside;
    };
    // In y the box counts as 0 <= y < 100: 0 is inside, while 100 and -0.01 are outside.
    const Case cases[] = {{{0, 0}, true},     {{0, 100}, false},   {{0, 50}, true},     {{-199, 99}, true},
                          {{300, 50}, false}, {{-201, 50}, false}, {{0, -0.01f}, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(grounds(terrain.containing(c.point)), c.inside ? "0" : "")
            << c.point.x << ", " << c.point.y;
    }
}

TEST(Terrain, ContainingResumesAfterEachFind) {
    const std::vector<GroundObject> layer{box(GroundKind::Solid, 0, 0, 10, 10),
                                          box(GroundKind::Solid, 20, 0, 30, 10),
                                          box(GroundKind::Solid, 5, 5, 15, 15)};
    const Terrain terrain(layer);
    // The point lies in boxes 0 and 2, which overlap from 5 to 10, but not in box 1, which starts
    // at x = 20. Each next() goes on behind the previous find.
    auto found = terrain.containing({7, 7});
    EXPECT_EQ(found.next()->object, 0u);
    EXPECT_EQ(found.next()->object, 2u);
    EXPECT_FALSE(found.next().has_value());
    // A U-shaped polygon: the notch is outside.
    const std::vector<GroundObject> u{
        object(GroundKind::Solid, {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}})};
    const Terrain notch(u);
    // The notch spans x from 3 to 7 below y = 3, so (5, 6) is within the polygon's box yet outside
    // the polygon. The other two points lie in the left arm and the base.
    EXPECT_FALSE(notch.solid_at({5, 6}));
    EXPECT_TRUE(notch.solid_at({1, 6}));
    EXPECT_TRUE(notch.solid_at({5, 1}));
}

TEST(Terrain, BoundsWithSkipsNaNComponents) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each component counts separately: (NaN, 5) still raises the largest y to 5, and (-3, NaN)
    // still lowers the smallest x to -3.
    const Bounds b = Bounds{}.with({1, 2}).with({nan, 5}).with({-3, nan});
    EXPECT_EQ(b, (Bounds{{-3, 2}, {1, 5}}));
    // An empty box meets not even the largest query.
    EXPECT_FALSE(Bounds{}.meets(everywhere));
}

TEST(Terrain, EdgeAccessorRefusesIndicesOutOfRange) {
    const std::vector<GroundObject> layer{box(GroundKind::Solid, 0, 0, 10, 10),
                                          box(GroundKind::Open, 0, 0, 10, 10)};
    const Terrain terrain(layer);
    EXPECT_EQ(terrain.edge(0, 3)->b, (Vector{0, 0}));
    // An index past the closing edge is refused, not wrapped round to edge 0.
    EXPECT_FALSE(terrain.edge(0, 4).has_value());
    EXPECT_TRUE(terrain.edge(1, 2).has_value());
    EXPECT_FALSE(terrain.edge(1, 3).has_value());
    EXPECT_FALSE(terrain.edge(2, 0).has_value());
}

} // namespace
