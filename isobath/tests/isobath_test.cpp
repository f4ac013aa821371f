/*
 * Checks how path segments become points: first the step count a segment asks for at a given
 * tolerance, then the polyline that flatten builds from those counts, and last the upper limit
 * that point_bound gives for it. The counts tie the tests together, since a quad of n steps must
 * yield n points after the path's start. Ends and values that floats hold exactly are compared
 * exactly; other curve points are compared with the curve's formula within 1e-3.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <isobath/path.hpp>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using isobath::path::Path;
using isobath::path::PathSegment;
using quadrel::vector::Vector;
using Line = PathSegment::Line;
using Quad = PathSegment::Quad;
using Cubic = PathSegment::Cubic;
using Arc = PathSegment::Arc;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float half_pi = std::numbers::pi_v<float> / 2.0f;

TEST(Subdivisions, StepsPerSegmentKind) {
    struct Case {
        const char *what;
        PathSegment segment;
        Vector start;
        float tolerance;
        std::uint32_t steps;
    };
    // The counts can be worked out from the second difference d of the control points. The quad
    // has d = 200, and √(200 / (4 · 1)) = 7.07 rounds up to 8; the cubic has d = 141.4, and √(3 ·
    // 141.4 / (4 · 0.5)) = 14.6 gives 15. The quarter arc covers 1.571 radians at 2·acos(1 −
    // 1/100) = 0.283 per step, which is 5.55 and so 6. Degenerate rows end at 1 step, unbounded
    // ones at 4096.
    const std::vector<Case> cases = {
        {"line", Line{{100, 0}}, {0, 0}, 1, 1},
        {"line at a tiny tolerance", Line{{1e9f, 0}}, {0, 0}, 1e-9f, 1},
        {"quad", Quad{{50, 100}, {100, 0}}, {0, 0}, 1, 8},
        {"flat quad", Quad{{50, 0}, {100, 0}}, {0, 0}, 1, 1},
        {"cubic", Cubic{{0, 100}, {100, 100}, {100, 0}}, {0, 0}, 0.5f, 15},
        {"cubic whose second difference is NaN uses the first",
         Cubic{{0, 100}, {100, 100}, {nan, 0}},
         {0, 0},
         0.5f,
         15},
        {"arc", Arc{{0, 0}, 100, 0, half_pi}, {0, 0}, 1, 6},
        {"arc, negative sweep and radius", Arc{{0, 0}, -100, 0, -half_pi}, {0, 0}, 1, 6},
        {"arc of radius 0", Arc{{5, 5}, 0, 0, 6}, {0, 0}, 1, 1},
        {"arc below the smallest normal radius", Arc{{5, 5}, 1e-39f, 0, 6}, {0, 0}, 1e-30f, 1},
        {"arc with the tolerance above the radius", Arc{{0, 0}, 1, 0, 6}, {0, 0}, 5, 2},
        {"arc of infinite radius", Arc{{0, 0}, inf, 0, 1}, {0, 0}, 1, 4096},
        {"arc without sweep", Arc{{0, 0}, 10, 0, 0}, {0, 0}, 1, 1},
        {"huge quad at a tiny tolerance", Quad{{5e7f, 1e8f}, {1e8f, 0}}, {0, 0}, 1e-4f, 4096},
        {"NaN control point", Quad{{nan, 0}, {1, 0}}, {0, 0}, 1, 1},
        {"zero tolerance gives infinite steps, capped", Quad{{50, 100}, {100, 0}}, {0, 0}, 0, 4096},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.segment.subdivisions(c.start, c.tolerance), c.steps) << c.what;
    }
}

TEST(EndPoint, ExactEndOfEveryKind) {
    EXPECT_EQ(PathSegment(Line{{3, 4}}).end_point(), (Vector{3, 4}));
    EXPECT_EQ(PathSegment(Quad{{1, 1}, {3, 4}}).end_point(), (Vector{3, 4}));
    EXPECT_EQ(PathSegment(Cubic{{1, 1}, {2, 2}, {3, 4}}).end_point(), (Vector{3, 4}));
    // An arc's end lies at its start angle plus its sweep, here 0.5 + 1.0 = 1.5 radians around the
    // centre.
    const Vector arc_end = PathSegment(Arc{{10, 20}, 2, 0.5f, 1.0f}).end_point();
    EXPECT_EQ(arc_end, (Vector{10 + std::cos(1.5f) * 2, 20 + std::sin(1.5f) * 2}));
}

TEST(Flatten, PathWithoutSegmentsIsItsStart) {
    EXPECT_EQ((Path{.start = {3, -4}}.flatten(1)), (std::vector<Vector>{{3, -4}}));
    // The closed flag must not remove the only point, although it equals the start.
    EXPECT_EQ((Path{.start = {3, -4}, .closed = true}.flatten(1)), (std::vector<Vector>{{3, -4}}));
}

TEST(Flatten, LinesAddTheirEndOnly) {
    // The second {10, 0} repeats the point before it and 0.00005 is too small a move to count, so
    // both are dropped and three points remain.
    const Path path =
        Path{.start = {0, 0}}.line_to({10, 0}).line_to({10, 0}).line_to({10, 0.00005f}).line_to({10, 5});
    EXPECT_EQ(path.flatten(1), (std::vector<Vector>{{0, 0}, {10, 0}, {10, 5}}));
}

TEST(Flatten, QuadHasItsStepsAndEndsExactly) {
    const Path path{.segments = {Quad{{50, 100}, {100, 0}}}, .start = {0, 0}};
    const auto points = path.flatten(1);
    // Eight steps at tolerance 1 plus the start point.
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points.front(), (Vector{0, 0}));
    EXPECT_EQ(points.back(), (Vector{100, 0}));
    for (std::size_t j = 1; j < 8; ++j) {
        const float t = static_cast<float>(j) / 8.0f;
        const float u = 1 - t;
        EXPECT_NEAR(points[j].x, 2 * t * u * 50 + t * t * 100, 1e-3f) << j;
        EXPECT_NEAR(points[j].y, 2 * t * u * 100, 1e-3f) << j;
    }
    // At t = 1/8, x = 2 · 0.125 · 0.875 · 50 + 0.015625 · 100 = 12.5 and y = 2 · 0.125 · 0.875 ·
    // 100 = 21.875. Both fit a float exactly, so no tolerance is needed.
    EXPECT_EQ(points[1], (Vector{12.5f, 21.875f}));
}

TEST(Flatten, FlatQuadAddsOnlyItsEnd) {
    const Path path{.segments = {Quad{{50, 0}, {100, 0}}}, .start = {0, 0}};
    EXPECT_EQ(path.flatten(1), (std::vector<Vector>{{0, 0}, {100, 0}}));
}

TEST(Flatten, CubicFollowsTheCurve) {
    const Path path{.segments = {Cubic{{0, 100}, {100, 100}, {100, 0}}}, .start = {0, 0}};
    const auto points = path.flatten(0.5f);
    // Fifteen steps at tolerance 0.5 plus the start, so index 7 below lies at t = 7/15.
    ASSERT_EQ(points.size(), 16u);
    EXPECT_EQ(points.back(), (Vector{100, 0}));
    const float t = 7.0f / 15.0f;
    const float u = 1 - t;
    EXPECT_NEAR(points[7].x, 3 * u * t * t * 100 + t * t * t * 100, 1e-3f);
    EXPECT_NEAR(points[7].y, 3 * u * u * t * 100 + 3 * u * t * t * 100, 1e-3f);
}

TEST(Flatten, ArcStartsAtItsOwnFirstPoint) {
    const Arc quarter{{0, 0}, 100, 0, half_pi};
    // From its own first point: the start and six steps.
    const auto joined = Path{.segments = {quarter}, .start = {100, 0}}.flatten(1);
    ASSERT_EQ(joined.size(), 7u);
    // From elsewhere: the path jumps to the arc's first point.
    const auto jumped = Path{.segments = {quarter}, .start = {0, 0}}.flatten(1);
    ASSERT_EQ(jumped.size(), 8u);
    EXPECT_EQ(jumped[1], (Vector{100, 0}));
    // Index 0 is the path's start at the centre, so the radius is checked from the jump point on.
    for (std::size_t k = 1; k < jumped.size(); ++k) {
        EXPECT_NEAR(std::hypot(jumped[k].x, jumped[k].y), 100.0f, 1e-3f) << k;
    }
    // The first step after the jump is one sixth of the sweep, 15 degrees.
    EXPECT_NEAR(jumped[2].x, 100 * std::cos(half_pi / 6), 1e-3f);
    EXPECT_EQ(jumped.back(), PathSegment(quarter).end_point());
}

TEST(Flatten, ArcOfRadiusZeroAddsItsCentreOnce) {
    // With radius 0 the sweep of 3 moves nothing: the arc's points all fall on the centre, which
    // is added once, or not at all when the path already stands there.
    const Arc dot{{5, 5}, 0, 0, 3};
    EXPECT_EQ((Path{.segments = {dot}, .start = {0, 0}}.flatten(1)), (std::vector<Vector>{{0, 0}, {5, 5}}));
    EXPECT_EQ((Path{.segments = {dot}, .start = {5, 5}}.flatten(1)), (std::vector<Vector>{{5, 5}}));
    // A line after the arc starts at the arc's end.
    const auto then_line = Path{.segments = {dot, Line{{6, 5}}}, .start = {0, 0}}.flatten(1);
    EXPECT_EQ(then_line, (std::vector<Vector>{{0, 0}, {5, 5}, {6, 5}}));
}

TEST(Flatten, ToleranceIsRaisedToTheMinimum) {
    const Path path{.segments = {Quad{{0.5f, 1}, {1, 0}}}, .start = {0, 0}};
    const auto at_minimum = path.flatten(0.0001f);
    // The NaN entry matters because NaN compares false with everything, so a plain "less than the
    // minimum" test would let it through. The raise belongs to flatten: subdivisions itself
    // answers a tolerance of 0 with 4096 steps.
    for (const float tolerance : {0.0f, -3.0f, nan, 1e-9f}) {
        EXPECT_EQ(path.flatten(tolerance), at_minimum) << tolerance;
    }
    // d = 2, √(2 / 0.0004) = 70.7.
    EXPECT_EQ(at_minimum.size(), 72u);
}

TEST(Flatten, HugeCurveIsLimitedPerSegment) {
    const Path path{.segments = {Quad{{5e6f, 1e7f}, {1e7f, 0}}, Quad{{5e6f, -1e7f}, {0, 0}}},
                    .start = {0, 0}};
    // Each quad has d = 2e7 and would need about 223,607 steps at this tolerance, so both stop at
    // 4096; the cap applies to a segment, not to the whole path.
    EXPECT_EQ(path.flatten(0.0001f).size(), 1u + 2 * 4096u);
}

TEST(Flatten, ClosedSquareGivesItsFourCorners) {
    // The last line returns to the start, and a closed path drops that repeated corner.
    const Path square =
        Path{.start = {0, 0}, .closed = true}.line_to({10, 0}).line_to({10, 10}).line_to({0, 10}).line_to(
            {0, 0});
    EXPECT_EQ(square.flatten(1), (std::vector<Vector>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

    // The same square open keeps the return to the start.
    Path open = square;
    open.closed = false;
    EXPECT_EQ(open.flatten(1).size(), 5u);

    // Closed but not returning: nothing is removed and no closing point is added.
    const Path three_sides =
        Path{.start = {0, 0}, .closed = true}.line_to({10, 0}).line_to({10, 10}).line_to({0, 10});
    EXPECT_EQ(three_sides.flatten(1), (std::vector<Vector>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(Flatten, NotANumberPointsAreDropped) {
    // The NaN point leaves no gap behind: the line after it still adds its own end.
    const Path path = Path{.start = {0, 0}}.line_to({nan, 1}).line_to({2, 2});
    EXPECT_EQ(path.flatten(1), (std::vector<Vector>{{0, 0}, {2, 2}}));
}

TEST(PointBound, CoversWhatFlattenReturns) {
    const std::vector<Path> paths = {
        Path{.start = {1, 1}},
        Path{.segments = {Quad{{50, 100}, {100, 0}}}, .start = {0, 0}},
        Path{.segments = {Arc{{0, 0}, 100, 0, half_pi}, Line{{0, 0}}, Cubic{{0, 100}, {100, 100}, {100, 0}}},
             .start = {0, 0},
             .closed = true},
        Path{.segments = {Quad{{5e6f, 1e7f}, {1e7f, 0}}}, .start = {0, 0}},
    };
    // Zero and NaN are included because the bound has to hold for the tolerance that flatten
    // really uses after raising it.
    for (const float tolerance : {1.0f, 0.5f, 0.0f, nan}) {
        for (const auto &path : paths) {
            EXPECT_GE(path.point_bound(tolerance), path.flatten(tolerance).size());
        }
    }
    EXPECT_EQ(paths[0].point_bound(1), 1u);
    // The quad counts as its 8 steps plus one, so the bound is 10 while flatten returns 9 points.
    // Callers may rely on the bound as an upper limit, not as the exact size.
    EXPECT_EQ(paths[1].point_bound(1), 1u + 9u);
    // The capped quad counts as 4096 + 1 in the same way.
    EXPECT_EQ(paths[3].point_bound(0), 1u + 4097u);
}

TEST(LineTo, BuildsByValue) {
    const Path base{.start = {1, 1}};
    // line_to leaves the path it is called on unchanged and returns a longer one that keeps the
    // start, which is what lets calls be chained on a temporary.
    const Path longer = base.line_to({2, 2});
    EXPECT_TRUE(base.segments.empty());
    ASSERT_EQ(longer.segments.size(), 1u);
    EXPECT_EQ(longer.segments[0], PathSegment(Line{{2, 2}}));
    EXPECT_EQ(longer.start, (Vector{1, 1}));
    const Path chained = Path{.start = {0, 0}}.line_to({1, 0}).line_to({1, 1});
    EXPECT_EQ(chained.segments.size(), 2u);
    EXPECT_NE(chained, longer);
}

} // namespace
