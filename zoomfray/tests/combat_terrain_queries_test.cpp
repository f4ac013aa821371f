/*
 * Tests the geometry that combat asks about the ground: edges made from objects, whether a path
 * meets an edge, whether a point is inside a Solid, and which floor lies at a given x. The free
 * functions work in world coordinates; a Field puts the same questions in the local coordinates of
 * a Frame, where y grows in the direction of the pull. The shapes have simple numbers, so results
 * on ends and edges are fixed as well as the plain cases.
 */
#include <zoomfray/combat/terrain.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace {

using zoomfray::combat::frame::Frame;
using zoomfray::combat::terrain::Field;
using zoomfray::combat::terrain::Segment;
using zoomfray::combat::terrain::Vector;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace terrain = zoomfray::combat::terrain;

GroundObject object(GroundKind kind, std::initializer_list<Vector> points) {
    GroundObject o;
    o.points = points;
    o.options.kind = kind;
    return o;
}

// The Solid box from (-200, 0) to (200, 100): its top is the floor at y = 0.
GroundObject box() {
    // The order of the points fixes the order of the edges: top, right wall, bottom, left wall.
    // The quarter-turn test relies on the left wall having index 3.
    return object(GroundKind::Solid, {{-200.0f, 0.0f}, {200.0f, 0.0f}, {200.0f, 100.0f}, {-200.0f, 100.0f}});
}

TEST(CombatTerrainSegments, ClosedSolidsOpenChainsAndShortObjects) {
    const std::vector<GroundObject> objects{
        object(GroundKind::Solid, {{0, 0}, {1, 0}, {1, 1}}),
        object(GroundKind::Solid, {{5, 5}, {6, 5}}), // fewer than 3 points: an open chain
        object(GroundKind::Open, {{10, 0}, {11, 0}, {12, 1}}),
        object(GroundKind::Flip, {{20, 0}}),
        object(GroundKind::Solid, {}),
        object(GroundKind::Flip, {{30, 0}, {31, 0}}),
    };
    // The triangle gives 3 edges, the last one closing it; the two-point Solid gives 1, the
    // three-point chain 2 and the two-point Flip 1, which makes 7. One point or none gives no
    // edge, and the order of the objects is kept.
    const std::vector<Segment> want{
        {{0, 0}, {1, 0}},   {{1, 0}, {1, 1}},   {{1, 1}, {0, 0}},   {{5, 5}, {6, 5}},
        {{10, 0}, {11, 0}}, {{11, 0}, {12, 1}}, {{30, 0}, {31, 0}},
    };
    EXPECT_EQ(terrain::segments(objects), want);
    EXPECT_TRUE(terrain::segments({}).empty());
}

TEST(CombatTerrainSegments, IntersectionCountsTouchingEndsButNotParallels) {
    struct Case {
        const char *name;
        Segment a;
        Segment b;
        bool crosses;
    };
    // Both ends belong to a segment, so an end at y = 0 touches the line and one at y = -0.001
    // does not. Segments of the same direction do not count as crossing, even where they overlap,
    // and neither does a single point or a NaN coordinate.
    const std::vector<Case> cases{
        {"crossing", {{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}}, true},
        {"end on the other", {{-1, 0}, {1, 0}}, {{0, -1}, {0, 0}}, true},
        {"ends meet", {{0, 0}, {1, 0}}, {{1, 0}, {1, 5}}, true},
        {"short of it", {{-1, 0}, {1, 0}}, {{0, -1}, {0, -0.001f}}, false},
        {"past its end", {{-1, 0}, {1, 0}}, {{1.001f, -1}, {1.001f, 1}}, false},
        {"collinear overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false},
        {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false},
        {"degenerate point on a line", {{0, 0}, {2, 0}}, {{1, 0}, {1, 0}}, false},
        {"NaN end", {{0, 0}, {2, 0}}, {{1, -1}, {1, std::numeric_limits<float>::quiet_NaN()}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(terrain::intersects(c.a, c.b), c.crosses) << c.name;
        EXPECT_EQ(terrain::intersects(c.b, c.a), c.crosses) << c.name << " (swapped)";
    }
}

TEST(CombatTerrainPaths, BlockedByAnyKindOfEdge) {
    const std::vector<GroundObject> ground{box()};
    EXPECT_TRUE(terrain::blocked(ground, {0, -10}, {0, 0})) << "ends on the top edge";
    // A level path on a floor is parallel to it and so stays free. It ends at x = 100, short of
    // the wall at x = 200, whose upper end would block it.
    EXPECT_FALSE(terrain::blocked(ground, {-100, 0}, {100, 0})) << "lies along the top edge";
    EXPECT_FALSE(terrain::blocked(ground, {0, -10}, {0, -0.5f})) << "stops above it";
    EXPECT_TRUE(terrain::blocked(ground, {-300, 50}, {300, 50})) << "through both side walls";
    EXPECT_FALSE(terrain::blocked(ground, {0, 10}, {50, 60})) << "inside, touching nothing";

    const std::vector<GroundObject> platform{object(GroundKind::Open, {{-50, -40}, {50, -40}})};
    EXPECT_TRUE(terrain::blocked(platform, {0, -60}, {0, -20}));
    const std::vector<GroundObject> two_point{object(GroundKind::Solid, {{-50, -40}, {50, -40}})};
    EXPECT_TRUE(terrain::blocked(two_point, {0, -60}, {0, -20}));
    EXPECT_FALSE(terrain::blocked({}, {0, -60}, {0, -20}));
}

TEST(CombatTerrainPaths, SolidByTheEvenOddRule) {
    const std::vector<GroundObject> ground{box()};
    struct Case {
        Vector point;
        bool inside;
    };
    // On the horizontal top edge the crossing rule skips that edge: the side walls still give one
    // crossing to the right, so the point is inside. On the bottom edge neither side wall counts.
    for (const Case &c : std::vector<Case>{{{0, 50}, true},
                                           {{0, 0}, true},
                                           {{0, 100}, false},
                                           {{0, -1}, false},
                                           {{250, 50}, false},
                                           {{-200, 50}, true},
                                           {{200, 50}, false}}) {
        // A wall counts when it lies to the right of the point. From (-200, 50) that is just the
        // right wall, one crossing, so inside; from (200, 50) there is none, so outside.
        EXPECT_EQ(terrain::solid(ground, c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    // Open ground and two-point Solids have no inside.
    const std::vector<GroundObject> open{
        object(GroundKind::Open, {{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}),
        object(GroundKind::Solid, {{-200, 50}, {200, 50}}),
        object(GroundKind::Solid, {{0, 50}}),
    };
    for (const Vector p : {Vector{0, 10}, Vector{0, 50}, Vector{0, 60}, Vector{-300, 50}}) {
        EXPECT_FALSE(terrain::solid(open, p)) << p.x << ", " << p.y;
    }
    // The second of two objects counts too.
    const std::vector<GroundObject> two{open[0], box()};
    EXPECT_TRUE(terrain::solid(two, {0, 60}));
}

TEST(CombatTerrainField, SurfaceSkipsWallsAndSteepSlopesAndTakesTheUpperFloor) {
    const std::vector<GroundObject> ground{
        object(GroundKind::Open, {{-100, 0}, {100, 0}}),     // lower floor
        object(GroundKind::Open, {{-10, -80}, {10, -80}}),   // upper floor
        object(GroundKind::Open, {{30, -100}, {30.4f, 50}}), // a wall 0.4 wide
        object(GroundKind::Open, {{40, -100}, {50, -75}}),   // 2.5 in 1
        object(GroundKind::Open, {{60, -100}, {70, -80}}),   // exactly 2 in 1
    };
    const Field field{ground, Frame::identity()};
    // y grows downward, so of two floors in the stretch the one with the smaller y is the upper:
    // -80 wins over 0.
    EXPECT_EQ(field.surface_between(0, -200, 200), -80.0f);
    EXPECT_EQ(field.surface_between(0, -79, 200), 0.0f) << "the upper floor is above the stretch";
    EXPECT_EQ(field.surface_between(0, -200, -81), std::nullopt);
    EXPECT_EQ(field.surface_between(30.2f, -200, 200), 0.0f) << "the wall is skipped";
    EXPECT_EQ(field.surface_between(45, -200, 200), 0.0f) << "the steep slope is skipped";
    // The edge falls 20 over a width of 10 and at x = 65 is halfway from -100 to -80. The limit of
    // 2 itself still passes, whereas 25 over 10 does not.
    EXPECT_EQ(field.surface_between(65, -200, 200), -90.0f) << "a slope of 2 in 1 still walks";
    EXPECT_EQ(field.surface_between(150, -200, 200), std::nullopt);
    EXPECT_EQ(field.surface_between(100, 0, 0), 0.0f) << "the edge's end and the stretch's ends count";
}

TEST(CombatTerrainField, SurfaceOfTheBoxFromAboveAndFromInside) {
    const std::vector<GroundObject> ground{box()};
    const Field field{ground, Frame::identity()};
    EXPECT_EQ(field.surface_between(0, -50, 150), 0.0f);
    // The stretch starts below the top edge, so the bottom edge at 100 answers: an edge serves as
    // a surface whichever side of it is solid.
    EXPECT_EQ(field.surface_between(0, 1, 150), 100.0f);
}

TEST(CombatTerrainField, QuarterTurnFindsTheFloorOnAWallFacingMinusX) {
    const std::vector<GroundObject> ground{box()};
    // Gravity along +x: local x runs along world -y, local y along world +x.
    const Field field{ground, Frame::against({1.0f, 0.0f})};
    // Local x = -50 is world y = 50, within the left wall's height, and local y is world x. Both
    // walls lie in the stretch, at -200 and 200, and the smaller value is the upper one.
    const auto floor = field.surface_between(-50, -300, 300);
    ASSERT_TRUE(floor.has_value());
    EXPECT_FLOAT_EQ(*floor, -200.0f);
    EXPECT_TRUE(field.solid({-50, -100}));  // world (-100, 50)
    EXPECT_FALSE(field.solid({-50, -250})); // world (-250, 50)
    // A local fall from above the wall onto it.
    EXPECT_TRUE(field.blocked({-50, -250}, {-50, -150}));
    EXPECT_FALSE(field.blocked({-50, -250}, {-50, -210}));
    // The local segments are the world ones turned.
    const auto local = field.local_segments();
    ASSERT_EQ(local.size(), 4u);
    // Index 3 is the left wall. Both its ends have world x = -200, so after the turn it lies level
    // at local y = -200.
    EXPECT_FLOAT_EQ(local[3].start.y, -200.0f);
    EXPECT_FLOAT_EQ(local[3].end.y, -200.0f);
}

TEST(CombatTerrainField, SurfacePrefersNegativeZeroByTotalOrder) {
    // At its left end a falling edge from -0 offers -0 (0 × a negative slope + -0); the flat floor
    // found first offers +0.
    const std::vector<GroundObject> ground{
        object(GroundKind::Open, {{-10, 0.0f}, {10, 0.0f}}),
        object(GroundKind::Open, {{-10, -0.0f}, {10, -5.0f}}),
    };
    const auto y = Field{ground, Frame::identity()}.surface_between(-10, -1, 1);
    ASSERT_TRUE(y.has_value());
    // -0 and +0 are equal under ==, so the sign bit is needed to tell which edge gave the answer.
    EXPECT_TRUE(std::signbit(*y));
}

} // namespace
