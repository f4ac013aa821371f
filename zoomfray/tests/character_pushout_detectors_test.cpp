// The push detectors: out of solid ground, out of the hull, the box and a straddled edge; the wall
// probe and the contact list.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>
#include <zoomfray/character/contact.hpp>
#include <zoomfray/character/push.hpp>
#include <zoomfray/character/touch.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::state::PointState;
using zoomfray::character::terrain::Terrain;
using zoomfray::side::Side;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace state = zoomfray::character::state;

GroundObject object(GroundKind kind, std::vector<Vector> points) {
    return GroundObject{std::move(points), {kind}};
}

GroundObject block(float x0, float y0, float x1, float y1) {
    return object(GroundKind::Solid, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

void expect_near(std::optional<Vector> a, Vector b, float tolerance = 1e-4f) {
    ASSERT_TRUE(a.has_value());
    EXPECT_NEAR(a->x, b.x, tolerance);
    EXPECT_NEAR(a->y, b.y, tolerance);
}

// An upright body box of width 16 and height 32 standing with its feet at (x, y).
std::array<Vector, 4> box_at(float x, float y) {
    return {{{x - 8, y}, {x + 8, y}, {x + 8, y - 32}, {x - 8, y - 32}}};
}

TEST(EscapeFrom, PushesOutThroughTheNearestEdgeOfTheNearestBoundary) {
    const std::vector<GroundObject> one{block(0, 0, 100, 100)};
    const Terrain terrain(one);
    expect_near(state::escape_from(terrain, {40, 3}), {0, -3.01f});
    EXPECT_FALSE(state::escape_from(terrain, {40, 0.04f}).has_value());
    EXPECT_FALSE(state::escape_from(terrain, {40, -1}).has_value());
    // Inside two overlapping blocks: the one whose boundary is nearer decides.
    const std::vector<GroundObject> two{block(0, 0, 100, 100), block(50, 20, 200, 30)};
    const Terrain overlapping(two);
    expect_near(state::escape_from(overlapping, {60, 28}), {0, 2.01f});
}

TEST(ConvexHull, CornersOnlyAndTheEndsOfALine) {
    const std::vector<Vector> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    EXPECT_EQ(state::convex_hull(square), (std::vector<Vector>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(state::convex_hull(std::vector<Vector>{{2, 2}, {0, 0}, {1, 1}}),
              (std::vector<Vector>{{0, 0}, {2, 2}}));
    EXPECT_EQ(state::convex_hull(std::vector<Vector>{{3, 4}, {1, 2}}), (std::vector<Vector>{{1, 2}, {3, 4}}));
    EXPECT_TRUE(state::convex_hull(std::vector<Vector>{{3, 4}}).empty());
    EXPECT_TRUE(state::convex_hull(std::vector<Vector>{}).empty());
    // A NaN coordinate gives some result, never a broken sort.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vector> with_nan = square;
    with_nan.insert(with_nan.begin() + 2, {nan, 0.5f});
    const std::vector<Vector> hull = state::convex_hull(with_nan);
    EXPECT_LE(hull.size(), 2 * with_nan.size() - 2);
    for (const Vector p : hull) {
        EXPECT_TRUE(std::isnan(p.x) || std::find(square.begin(), square.end(), p) != square.end());
    }
}

TEST(HullVertexPush, ShallowestVertexDeeperThanAQuarterDecides) {
    const std::vector<Vector> hull =
        state::convex_hull(std::vector<Vector>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        std::vector<GroundObject> ground;
        std::optional<Vector> push;
    };
    const Case cases[] = {
        {{object(GroundKind::Open, {{5, -5}, {5, 0.2f}})}, std::nullopt},
        {{object(GroundKind::Open, {{5, -5}, {5, 1}})}, Vector{0, 1.01f}},
        // Vertices 1 and 2 inside through the top edge: the one 1 inside decides.
        {{object(GroundKind::Open, {{3, 2}, {3, -5}, {7, 1}})}, Vector{0, 1.01f}},
        // Through the right edge.
        {{object(GroundKind::Solid, {{9, 5}, {20, 0}, {20, 10}})}, Vector{-1.01f, 0}},
    };
    for (const Case &c : cases) {
        const Terrain terrain(c.ground);
        const auto push = state::hull_vertex_push(terrain, hull);
        if (c.push) {
            expect_near(push, *c.push);
        } else {
            EXPECT_FALSE(push.has_value());
        }
    }
    const std::vector<GroundObject> any{object(GroundKind::Open, {{5, -5}, {5, 5}})};
    EXPECT_FALSE(state::hull_vertex_push(Terrain(any), std::vector<Vector>{{0, 0}, {10, 0}}).has_value());
}

TEST(BoxPush, StandingOnAFloorEdgeIsNotAPush) {
    const std::vector<GroundObject> floor{block(-100, 0, 100, 50)};
    const Terrain terrain(floor);
    const std::pair<std::size_t, std::size_t> standing[] = {{0, 0}};
    const std::vector<Vector> points{{0, 0}, {0, -32}, {-8, -16}, {8, -16}};
    // Sunk 2 into the floor: a point projects inside the edge, so the edge does not push.
    EXPECT_FALSE(state::box_push(terrain, box_at(0, 2), points, standing).has_value());
    // Without the standing edge and with no points the box goes up out of the floor.
    expect_near(state::box_push(terrain, box_at(0, 2), {}, {}), {0, -2});
    // Only pushes longer than a quarter count.
    EXPECT_FALSE(state::box_push(terrain, box_at(0, 0.2f), {}, {}).has_value());
}

TEST(BoxPush, WallBesideTheBoxPushesSideways) {
    const std::vector<GroundObject> wall{block(6, -100, 50, 0)};
    const Terrain terrain(wall);
    const std::vector<Vector> points{{0, -1}, {0, -31}};
    // The box reaches 2 into the wall's left face: out to the left by 2.
    expect_near(state::box_push(terrain, box_at(0, -1), points, {}), {-2, 0});
}

TEST(StraddlePush, ThinEdgeBetweenFeetAndHead) {
    // Head 3 above the line at y = 0, feet 0.5 below it, the spine at 90 degrees.
    const std::vector<Vector> body{{0, 0.5f}, {0, -3}};
    const std::vector<GroundObject> open{object(GroundKind::Open, {{-50, 0}, {50, 0}})};
    expect_near(zoomfray::character::contact::straddle_push(Terrain(open), std::nullopt, body), {0, -0.55f});
    const std::vector<GroundObject> flip{object(GroundKind::Flip, {{-50, 0}, {50, 0}})};
    EXPECT_FALSE(zoomfray::character::contact::straddle_push(Terrain(flip), std::nullopt, body).has_value());
    // The edge the feet rest on, a spine at a shallow angle, feet beside the edge: nothing.
    const std::optional<PointState> resting = PointState{PointState::Ground{0, 0, 0.5f, Side::Left}};
    EXPECT_FALSE(zoomfray::character::contact::straddle_push(Terrain(open), resting, body).has_value());
    const std::vector<Vector> slanted{{0, 0.5f}, {6, -3}};
    EXPECT_FALSE(
        zoomfray::character::contact::straddle_push(Terrain(open), std::nullopt, slanted).has_value());
    const std::vector<Vector> beside{{60, 0.5f}, {60, -3}};
    EXPECT_FALSE(
        zoomfray::character::contact::straddle_push(Terrain(open), std::nullopt, beside).has_value());
    EXPECT_FALSE(
        zoomfray::character::contact::straddle_push(Terrain(open), std::nullopt, std::vector<Vector>{{0, 1}})
            .has_value());
}

TEST(ProbeWall, NearestWallEitherWay) {
    const std::vector<GroundObject> walls{block(10, -100, 20, 0), block(-40, -100, -30, 0)};
    const Terrain terrain(walls);
    const std::vector<Vector> points{{0, -10}, {0, -20}};
    expect_near(state::probe_wall(terrain, points, {1, 0}, 12, 0.7071f), {-1, 0});
    expect_near(state::probe_wall(terrain, points, {1, 0}, 40, 0.7071f), {-1, 0});
    EXPECT_FALSE(state::probe_wall(terrain, points, {1, 0}, 9, 0.7071f).has_value());
    // Straight down between the walls there is nothing.
    EXPECT_FALSE(state::probe_wall(terrain, points, {0, 1}, 5, 0.7071f).has_value());
}

TEST(Contacts, FloorWithinReachWithItsGap) {
    const std::vector<GroundObject> floor{block(-100, 0, 100, 50),
                                          object(GroundKind::Flip, {{-100, -1}, {100, -1}})};
    const Terrain terrain(floor);
    const auto hovering = zoomfray::character::touch::contacts(terrain, box_at(0, -1.5f), {0, -1.5f}, 2);
    ASSERT_EQ(hovering.size(), 1u);
    EXPECT_EQ(hovering[0].object, 0u);
    EXPECT_EQ(hovering[0].edge, 0u);
    EXPECT_NEAR(hovering[0].gap, 1.5f, 1e-5f);
    EXPECT_EQ(hovering[0].normal, (Vector{0, -1}));
    EXPECT_EQ(hovering[0].side, Side::Left);
    EXPECT_TRUE(hovering[0].under_probe);
    EXPECT_EQ(hovering[0].length, 200.0f);
    EXPECT_TRUE(zoomfray::character::touch::contacts(terrain, box_at(0, -2.5f), {0, 0}, 2).empty());
    // Sunk in, the gap is 0; over the edge's end by less than 1 it does not touch.
    EXPECT_EQ(zoomfray::character::touch::contacts(terrain, box_at(0, 1), {0, 0}, 2)[0].gap, 0.0f);
    const auto probe_off = zoomfray::character::touch::contacts(terrain, box_at(0, -1), {300, 0}, 2);
    EXPECT_FALSE(probe_off[0].under_probe);
    EXPECT_TRUE(zoomfray::character::touch::contacts(terrain, box_at(107.5f, -1), {0, 0}, 2).empty());
}

} // namespace
