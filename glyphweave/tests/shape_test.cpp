// Tapered strokes, traces and mark outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/shape.hpp>

namespace gw = glyphweave;
using gw::shape::Mark;
using quadrel::vector::Vector;

namespace {

// With a half-width of 1, the distance from a point to its offset is the miter factor itself.
const auto constant_one = [](float) { return 1.0f; };

float distance(Vector a, Vector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// An empty list counts as finite, so a caller has to check the size as well.
bool finite(const std::vector<Vector> &points) {
    for (const Vector p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Stroke, PointCountsAndFlatTaperedEnds) {
    // The leftover point shows that stroke clears the vector even when it has nothing to draw.
    std::vector<Vector> out{{1, 1}};
    gw::shape::stroke({}, false, constant_one, out);
    EXPECT_TRUE(out.empty());
    const Vector one[] = {{3, 4}};
    gw::shape::stroke(one, true, constant_one, out);
    EXPECT_TRUE(out.empty());
    // Two points, half-width zero at the end: four points, the two at the end coincide.
    const Vector two[] = {{0, 0}, {10, 0}};
    gw::shape::stroke(
        two, false, [](float t) { return 2.0f * (1.0f - t); }, out);
    ASSERT_EQ(out.size(), 4u);
    // The outline runs along one side and back along the other, so with n points per side, out[i]
    // and out[2n - 1 - i] belong to the same sample. Here out[0] and out[3] are the pair at the
    // start, where the half-width is 2.
    EXPECT_EQ(out[0], (Vector{0, 2}));
    EXPECT_EQ(out[1], (Vector{10, 0}));
    EXPECT_EQ(out[2], (Vector{10, 0}));
    EXPECT_EQ(out[3], (Vector{0, -2}));
}

TEST(Stroke, ClosedSquareRingMeetsAtItsSeam) {
    const Vector square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Vector> out;
    gw::shape::stroke(square, true, constant_one, out);
    // A closed line repeats its first point on each side: 2 * (4 + 1) = 10 points.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0], out[4]); // first and fifth left points
    EXPECT_EQ(out[5], out[9]); // first and fifth right points
    // The corner offset lies on the bisector at √2.
    EXPECT_NEAR(distance(out[1], square[1]), std::sqrt(2.0f), 1e-5f);
}

// The expected factor is 1 / cos(turn / 2), limited to 2, which it reaches at a turn of 120°. A
// right angle gives 1 / cos(45°), about 1.414. The hairpin turns by about 174°, which would give
// about 20 without the limit.
TEST(Stroke, MiterFactorByTurn) {
    struct Case {
        const char *name;
        Vector next;  // the point after the corner at (10, 0), coming from (0, 0)
        float offset; // distance of the corner's offset point
    };
    const Case cases[] = {
        {"straight", {20, 0}, 1.0f},
        {"right angle", {10, 10}, 1.4142135f},
        {"hairpin", {0, 1}, 2.0f},  // a turn of more than 120° but less than 180°
        {"reversal", {5, 0}, 1.0f}, // straight back: the outgoing perpendicular
    };
    for (const auto &c : cases) {
        const Vector line[] = {{0, 0}, {10, 0}, c.next};
        std::vector<Vector> out;
        gw::shape::stroke(line, false, constant_one, out);
        ASSERT_EQ(out.size(), 6u) << c.name;
        EXPECT_NEAR(distance(out[1], line[1]), c.offset, 1e-5f) << c.name;
        // Index 4 is the same corner on the returning side: 2 * 3 - 1 - 1.
        EXPECT_NEAR(distance(out[4], line[1]), c.offset, 1e-5f) << c.name;
    }
    // The reversal's normal is the perpendicular of the outgoing direction (-1, 0).
    const Vector back[] = {{0, 0}, {10, 0}, {5, 0}};
    std::vector<Vector> out;
    gw::shape::stroke(back, false, constant_one, out);
    EXPECT_NEAR(out[1].x, 10.0f, 1e-6f);
    // In a reversal the two perpendiculars cancel, so there is no bisector to follow. The absolute
    // value accepts either side of the line.
    EXPECT_NEAR(std::fabs(out[1].y), 1.0f, 1e-6f);
}

TEST(Stroke, StraightLineOffsetsByTheHalfWidthAtEachSample) {
    const Vector line[] = {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}};
    std::vector<Vector> out;
    gw::shape::stroke(
        line, false, [](float t) { return 1.0f + t; }, out);
    ASSERT_EQ(out.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
        // The points are evenly spaced, so t is i / 4 whether measured by index or by length.
        // Sample 1 has t = 0.25 and half-width 1.25.
        const float expected = 1.0f + static_cast<float>(i) / 4.0f;
        EXPECT_FLOAT_EQ(out[i].y, expected);
        EXPECT_FLOAT_EQ(out[9 - i].y, -expected);
        EXPECT_FLOAT_EQ(out[i].x, line[i].x);
    }
}

TEST(Stroke, RepeatedAndCoincidentPointsGiveNoNaN) {
    // The middle segment has length zero and so no direction of its own, yet both of its ends must
    // still get an offset of full length.
    const Vector repeated[] = {{0, 0}, {5, 0}, {5, 0}, {10, 0}};
    std::vector<Vector> out;
    gw::shape::stroke(repeated, false, constant_one, out);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_TRUE(finite(out));
    EXPECT_NEAR(distance(out[1], repeated[1]), 1.0f, 1e-6f);
    EXPECT_NEAR(distance(out[2], repeated[2]), 1.0f, 1e-6f);
    const Vector same[] = {{2, 3}, {2, 3}, {2, 3}};
    gw::shape::stroke(same, true, constant_one, out);
    // Three points, closed, give 2 * (3 + 1) = 8. No segment has a direction, so each offset is
    // zero and the outline collapses onto the point.
    ASSERT_EQ(out.size(), 8u);
    for (const Vector p : out) {
        EXPECT_EQ(p, (Vector{2, 3}));
    }
}

TEST(Trace, LeadingPartsOfLines) {
    std::vector<Vector> out{{7, 7}};
    const Vector two[] = {{0, 0}, {10, 0}};
    // NaN needs its own case because a test such as progress <= 0 is false for it. A failed trace
    // also empties the vector.
    for (const float progress : {0.0f, -1.0f, NAN}) {
        EXPECT_FALSE(gw::shape::trace(two, false, progress, out));
        EXPECT_TRUE(out.empty());
    }
    const Vector one[] = {{0, 0}};
    EXPECT_FALSE(gw::shape::trace(one, false, 0.5f, out));
    ASSERT_TRUE(gw::shape::trace(two, false, 0.5f, out));
    EXPECT_EQ(out, (std::vector<Vector>{{0, 0}, {5, 0}}));
    const Vector triangle[] = {{0, 0}, {3, 0}, {0, 4}};
    // Progress above 1 counts as 1, and a fully traced closed line ends with its first point
    // again.
    ASSERT_TRUE(gw::shape::trace(triangle, true, 2.0f, out));
    EXPECT_EQ(out, (std::vector<Vector>{{0, 0}, {3, 0}, {0, 4}, {0, 0}}));
    // Perimeter 12: half is 6, three along the first side and three along the second (length 5).
    ASSERT_TRUE(gw::shape::trace(triangle, true, 0.5f, out));
    ASSERT_EQ(out.size(), 3u);
    // The second side runs in direction (-0.6, 0.8), so three units along it from (3, 0) end at
    // (1.2, 2.4).
    EXPECT_NEAR(out[2].x, 3.0f - 3.0f * 0.6f, 1e-5f);
    EXPECT_NEAR(out[2].y, 3.0f * 0.8f, 1e-5f);
}

TEST(UnitOr, FallsBackForZeroInfiniteAndNaN) {
    const Vector fallback{0.25f, -2.0f};
    EXPECT_EQ(gw::shape::unit_or({0, 0}, fallback), fallback);
    EXPECT_EQ(gw::shape::unit_or({INFINITY, 0}, fallback), fallback);
    EXPECT_EQ(gw::shape::unit_or({NAN, 1}, fallback), fallback);
    EXPECT_EQ(gw::shape::unit_or({0, -3}, fallback), (Vector{0, -1}));
    // The square of 1e-40 underflows to zero in float and its reciprocal overflows, so plain float
    // arithmetic would lose this direction.
    const Vector tiny = gw::shape::unit_or({1e-40f, 0}, fallback); // subnormal lengths count
    EXPECT_FLOAT_EQ(tiny.x, 1.0f);
}

TEST(Marks, VertexCountsAndFirstVertexStraightUp) {
    struct Case {
        Mark mark;
        std::size_t vertices;
    };
    // Polygons have at least 3 corners. Stars have two vertices per point and at least 2 points,
    // so star(0) and star(1) give 4.
    const Case cases[] = {
        {Mark::circle(), 16},
        {Mark::polygon(0), 3},
        {Mark::polygon(1), 3},
        {Mark::polygon(2), 3},
        {Mark::polygon(3), 3},
        {Mark::polygon(7), 7},
        {Mark::star(0, 0.5f), 4},
        {Mark::star(1, 0.5f), 4},
        {Mark::star(5, 0.4f), 10},
        {Mark::diamond(), 4},
        {Mark::rounded_square(0.3f), 16},
    };
    std::vector<Vector> out;
    for (const auto &c : cases) {
        c.mark.outline({10, 20}, 2.0f, 0.0f, out);
        ASSERT_EQ(out.size(), c.vertices);
        // The rounded square is left out because its outline does not begin straight up. For the
        // others, y grows downwards, so radius 2 above the centre (10, 20) is (10, 18).
        if (!std::holds_alternative<Mark::RoundedSquare>(c.mark.kind())) {
            EXPECT_NEAR(out[0].x, 10.0f, 1e-5f);
            EXPECT_NEAR(out[0].y, 18.0f, 1e-5f);
        }
    }
    // Clockwise on screen: the second vertex of a triangle lies right of the centre.
    Mark::polygon(3).outline({0, 0}, 1.0f, 0.0f, out);
    EXPECT_GT(out[1].x, 0.0f);
    Mark::diamond().outline({0, 0}, 1.0f, 0.0f, out);
    EXPECT_EQ(out, (std::vector<Vector>{{0, -1}, {0.6f, 0}, {0, 1}, {-0.6f, 0}}));
    // A quarter turn moves straight up to the right.
    Mark::diamond().outline({0, 0}, 1.0f, gw::HALF_PI, out);
    EXPECT_NEAR(out[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(out[0].y, 0.0f, 1e-6f);
}

TEST(Marks, RoundedSquareClampsItsRoundness) {
    std::vector<Vector> square;
    std::vector<Vector> below;
    Mark::rounded_square(0.0f).outline({0, 0}, 1.0f, 0.0f, square);
    Mark::rounded_square(-3.0f).outline({0, 0}, 1.0f, 0.0f, below);
    EXPECT_EQ(square, below);
    // Roundness 0: a square whose corners touch the unit circle, each corner four times.
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t j = 0; j < 4; ++j) {
            // With roundness 0 the corner arcs have no radius, so the four points of each must be
            // exactly equal.
            EXPECT_EQ(square[4 * k + j], square[4 * k]);
        }
        EXPECT_NEAR(std::hypot(square[4 * k].x, square[4 * k].y), 1.0f, 1e-6f);
    }
    std::vector<Vector> circle;
    std::vector<Vector> above;
    Mark::rounded_square(1.0f).outline({0, 0}, 1.0f, 0.0f, circle);
    Mark::rounded_square(5.0f).outline({0, 0}, 1.0f, 0.0f, above);
    EXPECT_EQ(circle, above);
    for (const Vector p : circle) {
        // Full roundness gives the circle inscribed in that square, whose radius is half the side:
        // 1 / √2, not 1.
        EXPECT_NEAR(std::hypot(p.x, p.y), 0.70710677f, 1e-6f);
    }
}
