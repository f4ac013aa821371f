#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <vellum/geometry.hpp>
#include <vellum/shapes.hpp>

namespace {

using quadrel::vector::Vector;
using vellum::Command;
using vellum::geometry::flatten;
using vellum::geometry::offset_ring;

float distance(Vector a, Vector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(AssemblyGeometry, FlatteningKeepsFixedCountsAndIgnoresWhatCannotBeDrawn) {
    const std::vector<Vector> at{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto lines = flatten(
        std::vector<Command>{
            {Command::Move{0}}, {Command::Line{1}}, {Command::Quad{2, 3}}, {Command::Close{}}},
        at, 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    ASSERT_EQ(lines[0].points.size(), 18u);
    EXPECT_EQ(lines[0].points[1], at[1]);
    EXPECT_EQ(lines[0].points.back(), at[3]);
    // Halfway along the quadratic: ((10,0) + 2 (10,10) + (0,10)) / 4.
    EXPECT_EQ(lines[0].points[9], (Vector{7.5f, 7.5f}));

    // A curve before any point is dropped with its end; a following line starts the polyline.
    lines = flatten(
        std::vector<Command>{{Command::Quad{1, 2}}, {Command::Cubic{0, 1, 2}}, {Command::Line{3}}}, at, 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{at[3]}));

    // An out-of-range move neither ends nor starts a polyline; two moves in a row split.
    lines = flatten(std::vector<Command>{{Command::Move{0}},
                                         {Command::Move{9}},
                                         {Command::Line{1}},
                                         {Command::Move{2}},
                                         {Command::Move{3}},
                                         {Command::Through{0}},
                                         {Command::Line{99}}},
                    at, 4);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{at[0], at[1]}));
    EXPECT_EQ(lines[1].points, (std::vector<Vector>{at[2]}));
    EXPECT_EQ(lines[2].points, (std::vector<Vector>{at[3]}));

    // A close on nothing marks the polyline the next points start; zero segments count as one.
    lines = flatten(std::vector<Command>{{Command::Close{}}, {Command::Move{0}}, {Command::Cubic{1, 2, 3}}},
                    at, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{at[0], at[3]}));
}

TEST(AssemblyGeometry, OffsetRingPointCounts) {
    const std::vector<Vector> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vector> backwards(square.rbegin(), square.rend());
    for (const auto *shape : {&square, &backwards}) {
        auto ring = offset_ring(*shape, 1.0f, 16, true);
        ASSERT_EQ(ring.size(), 68u);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            for (std::size_t k = 0; k < 17; ++k) {
                Vector p = ring[corner * 17 + k];
                float nearest = 1e9f;
                for (Vector c : square) {
                    nearest = std::fmin(nearest, distance(p, c));
                }
                EXPECT_NEAR(nearest, 1.0f, 1e-5f);
                // Outside the square.
                EXPECT_TRUE(p.x <= 0 || p.x >= 2 || p.y <= 0 || p.y >= 2);
            }
        }
    }
    // An open line is a capsule: a half circle at each end.
    auto capsule = offset_ring(std::vector<Vector>{{0, 0}, {10, 0}}, 2.0f, 16, false);
    ASSERT_EQ(capsule.size(), 34u);
    for (std::size_t k = 0; k < 17; ++k) {
        EXPECT_NEAR(distance(capsule[k], {0, 0}), 2.0f, 1e-5f);
        EXPECT_NEAR(distance(capsule[17 + k], {10, 0}), 2.0f, 1e-5f);
    }
    // One point is a circle whose last point stops one segment short of the first.
    auto circle = offset_ring(std::vector<Vector>{{3, 4}}, 2.0f, 16, false);
    ASSERT_EQ(circle.size(), 65u);
    EXPECT_EQ(circle.front(), (Vector{5, 4}));
    // The gap to the first point is one full 64th of the turn; the steps share the rest.
    EXPECT_NEAR(distance(circle.back(), circle.front()), 4.0f * std::sin(3.14159265f / 64.0f), 1e-4f);
    EXPECT_NEAR(distance(circle[0], circle[1]), 4.0f * std::sin(3.14159265f * 63.0f / 64.0f / 64.0f), 1e-4f);
    EXPECT_TRUE(offset_ring({}, 1.0f, 16, true).empty());
    // Zero corner segments still give finite points.
    for (Vector p : offset_ring(std::vector<Vector>{{0, 0}}, 1.0f, 0, false)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(AssemblyGeometry, ReflexCornersAreMitred) {
    // A V: the vertex (5, 4) is reflex; it gets one mitre point, the outer corners arcs.
    const std::vector<Vector> vee{{0, 0}, {5, 4}, {10, 0}, {5, 10}};
    auto ring = offset_ring(vee, 1.0f, 8, true);
    std::size_t inside = 0;
    for (Vector p : ring) {
        if (p.x > 4 && p.x < 6 && p.y > 0 && p.y < 4) {
            ++inside;
        }
    }
    EXPECT_EQ(inside, 1u);
    EXPECT_EQ(ring.size(), 3u * 9u + 1u);
    // A needle-sharp reflex turn gets two points instead of a far mitre.
    const std::vector<Vector> needle{{0, 0}, {5, 100}, {10, 0}, {5, 101}};
    auto sharp = offset_ring(needle, 1.0f, 8, true);
    EXPECT_EQ(sharp.size(), 3u * 9u + 2u);
    for (Vector p : sharp) {
        EXPECT_LT(std::fabs(p.y), 110.0f);
    }
}

TEST(AssemblyGeometry, FattenedPathsAreClosedRingsAboveZeroOnly) {
    vellum::ShapePath path;
    path.commands = {{Command::Move{0}}, {Command::Line{1}}};
    const std::vector<Vector> at{{0, 0}, {10, 0}};
    auto same = path.fattened(at, 16, 0.0f, 16);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_FALSE(same[0].closed);
    EXPECT_EQ(same[0].points, at);
    auto grown = path.fattened(at, 16, 3.0f, 16);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_TRUE(grown[0].closed);
    EXPECT_EQ(grown[0].points.size(), 34u);
    EXPECT_EQ(path.fattened(at, 16, -1.0f, 16), same);
}

} // namespace
