// The wall check of one body point: landing, walls, leaving, corners, crests, open ends and hostile ground.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <normwise/normwise.hpp>
#include <numbers>
#include <vector>
#include <zoomfray/character/state.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::state::EdgeHit;
using zoomfray::character::state::ground_intersection;
using zoomfray::character::state::Joint;
using zoomfray::character::state::MovementState;
using zoomfray::character::state::PointState;
using zoomfray::character::state::ReboundRule;
using zoomfray::character::state::SurfaceRules;
using zoomfray::character::terrain::Bounds;
using zoomfray::character::terrain::Terrain;
using zoomfray::side::Side;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;

using Ground = PointState::Ground;
using Free = PointState::Free;

GroundObject object(GroundKind kind, std::vector<Vector> points) {
    return GroundObject{std::move(points), {kind}};
}

// A Solid block whose top edge (edge 0, from left to right) is the floor at y = 0.
GroundObject floor_block(float x0 = -100, float x1 = 100) {
    return object(GroundKind::Solid, {{x0, 0}, {x1, 0}, {x1, 50}, {x0, 50}});
}

SurfaceRules rules(float dt = 1.0f / 60.0f) {
    SurfaceRules r;
    r.gravity = {0, 256};
    r.front = {1, 0};
    r.corner_grip = 16;
    r.corner_angle = 0.35f;
    r.dt = dt;
    r.wall_threshold = 0.70710677f;
    r.ceiling_slide = 0.8f;
    r.ceiling_min_length = 128;
    r.stick = true;
    return r;
}

MovementState moving(Vector velocity) {
    MovementState m;
    m.movement.velocity = velocity;
    return m;
}

void expect_near(Vector a, Vector b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(GroundIntersection, FirstCrossingAlongThePathWithSideFacingTheApproach) {
    const std::vector<GroundObject> layer{floor_block(), object(GroundKind::Open, {{-100, -10}, {100, -10}})};
    const Terrain terrain(layer);
    const Bounds everywhere{{-1000, -1000}, {1000, 1000}};
    // Down through the line at -10, then the floor: the line comes first.
    const auto hit =
        ground_intersection(terrain, {50, -20}, {50, 10}, std::nullopt, std::nullopt, everywhere);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, 1u);
    EXPECT_NEAR(hit->t, 0.75f, 1e-6f);
    EXPECT_NEAR(hit->s, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(hit->side, Side::Left); // normal (0, -1), towards the approach from above
    // From below the same line is hit on its other face.
    const auto below =
        ground_intersection(terrain, {50, -5}, {50, -15}, std::nullopt, std::nullopt, everywhere);
    EXPECT_EQ(below->side, Side::Right);
    // Excluded, the floor is next.
    EXPECT_EQ(ground_intersection(terrain, {50, -20}, {50, 10}, 1, std::nullopt, everywhere)->object, 0u);
    // A path lying along an edge does not hit it; a path ending on it does.
    EXPECT_FALSE(ground_intersection(terrain, {-50, 0}, {50, 0}, std::nullopt, std::nullopt, everywhere));
    EXPECT_TRUE(ground_intersection(terrain, {0, -5}, {0, 0}, std::nullopt, std::nullopt, everywhere));
    EXPECT_FALSE(ground_intersection(terrain, {0, -5}, {0, -5}, std::nullopt, std::nullopt, everywhere));
}

TEST(GroundIntersection, NearRuleKeepsOnlyEdgesWithinThreeOfTheGivenEdge) {
    // An Open zigzag of ten edges along x, crossed by a vertical path at each edge's middle.
    std::vector<Vector> points;
    for (int i = 0; i <= 10; ++i) {
        points.push_back({static_cast<float>(i * 10), i % 2 == 0 ? 0.0f : 1.0f});
    }
    const std::vector<GroundObject> layer{object(GroundKind::Open, points)};
    const Terrain terrain(layer);
    const Bounds everywhere{{-1000, -1000}, {1000, 1000}};
    for (std::size_t edge = 0; edge < 10; ++edge) {
        const float x = static_cast<float>(edge) * 10 + 5;
        const auto hit = ground_intersection(terrain, {x, -5}, {x, 5}, std::nullopt,
                                             std::pair<std::size_t, std::size_t>{0, 5}, everywhere);
        const bool near = edge >= 2 && edge <= 8;
        EXPECT_EQ(hit.has_value(), near) << edge;
    }
}

TEST(WallCheck, FallingPointLandsOnTheFloor) {
    const std::vector<GroundObject> layer{floor_block()};
    const Terrain terrain(layer);
    MovementState m = moving({0, 300});
    PointState point = Free{{10, -2}};
    const Vector displacement = m.wall_check(terrain, point, {10, 3}, rules());
    ASSERT_TRUE(point.ground());
    EXPECT_EQ(point.ground()->object, 0u);
    EXPECT_EQ(point.ground()->edge, 0u);
    EXPECT_EQ(point.ground()->side, Side::Left);
    EXPECT_NEAR(point.ground()->t, 0.55f, 1e-6f);
    expect_near(displacement, {0, -3});
    expect_near(m.movement.velocity, {0, 0});
    ASSERT_TRUE(m.impact && m.contact);
    EXPECT_EQ(m.impact->speed, 300.0f);
    EXPECT_EQ(m.contact->speed, 300.0f);

    // Under a rebound rule it bounces and stays free.
    MovementState r = moving({0, 300});
    r.rebound = ReboundRule{0.5f, 200};
    PointState bouncing = Free{{10, -2}};
    EXPECT_EQ(r.wall_check(terrain, bouncing, {10, 3}, rules()), (Vector{0, 0}));
    EXPECT_EQ(bouncing, PointState(Free{{10, 3}}));
    EXPECT_EQ(r.movement.velocity, (Vector{0, -150}));
    EXPECT_FALSE(r.impact.has_value());
}

TEST(WallCheck, PointOnAFloorLineIsCaughtOnlyWhenMovingDown) {
    const std::vector<GroundObject> layer{floor_block()};
    const Terrain terrain(layer);
    MovementState m;
    PointState leaving = Free{{0, 0}};
    m.wall_check(terrain, leaving, {0, -5}, rules());
    EXPECT_EQ(leaving, PointState(Free{{0, -5}}));
    PointState entering = Free{{0, 0}};
    m.wall_check(terrain, entering, {0, 5}, rules());
    EXPECT_TRUE(entering.ground());
}

TEST(WallCheck, NonStickingPointStopsBeforeAWall) {
    // The block's left face is a wall at x = 0 for an upright body.
    const std::vector<GroundObject> layer{
        object(GroundKind::Solid, {{0, -100}, {50, -100}, {50, 0}, {0, 0}})};
    const Terrain terrain(layer);
    MovementState m = moving({240, 10});
    SurfaceRules r = rules();
    r.stick = false;
    PointState point = Free{{-1, -10}};
    EXPECT_EQ(m.wall_check(terrain, point, {3, -10}, r), (Vector{0, 0}));
    ASSERT_TRUE(point.free());
    expect_near(point.free()->position, {-0.25f, -10});
    EXPECT_EQ(m.movement.velocity, (Vector{0, 10}));
    EXPECT_EQ(m.wall_peak, 240.0f);
    EXPECT_FALSE(m.impact.has_value());
}

TEST(WallCheck, AttachedPointFreedBeyondTwelvePlusItsTravel) {
    const std::vector<GroundObject> layer{object(GroundKind::Open, {{-100, 0}, {100, 0}})};
    const Terrain terrain(layer);
    const SurfaceRules r = rules(0.125f); // |v| dt = 6
    struct Case {
        float height;
        bool freed;
    };
    for (const Case c : {Case{18, false}, Case{18.01f, true}, Case{-18, false}, Case{-18.01f, true}}) {
        MovementState m = moving({48, 0});
        PointState point = Ground{0, 0, 0.5f, Side::Left};
        const Vector displacement = m.wall_check(terrain, point, {6, -c.height}, r);
        EXPECT_EQ(point.is_free(), c.freed) << c.height;
        if (!c.freed) {
            EXPECT_EQ(displacement, (Vector{0, c.height})) << c.height;
            EXPECT_NEAR(point.ground()->t, 0.53f, 1e-6f);
        }
    }
}

TEST(WallCheck, OpenEndHandsOverOrFrees) {
    const std::vector<GroundObject> joined{object(GroundKind::Open, {{-100, 0}, {0, 0}}),
                                           object(GroundKind::Open, {{0.2f, 0}, {100, 0}})};
    const Terrain terrain(joined);
    MovementState m = moving({120, 0});
    // Past the end onto the next object's first point: handed over at t = 0.
    PointState point = Ground{0, 0, 0.99f, Side::Left};
    m.wall_check(terrain, point, {0.2f, 0}, rules());
    ASSERT_TRUE(point.ground());
    EXPECT_EQ(point.ground()->object, 1u);
    EXPECT_EQ(point.ground()->side, Side::Left);
    EXPECT_EQ(point.ground()->t, 0.0f);
    // Further on it continues along the next object.
    PointState further = Ground{0, 0, 0.99f, Side::Left};
    m.wall_check(terrain, further, {50.1f, 0}, rules());
    EXPECT_EQ(further.ground()->object, 1u);
    EXPECT_NEAR(further.ground()->t, 0.5f, 1e-4f);

    // Without a neighbour: free at the end point plus v × dt.
    const std::vector<GroundObject> alone{object(GroundKind::Open, {{-100, 0}, {0, 0}})};
    const Terrain lonely(alone);
    PointState off = Ground{0, 0, 0.99f, Side::Left};
    const Vector displacement = m.wall_check(lonely, off, {5, 0}, rules(0.5f));
    EXPECT_EQ(off, PointState(Free{{60, 0}}));
    EXPECT_EQ(displacement, (Vector{0, 0}));
    // Leaving the start of an object backwards works the same way, onto an edge that ends there.
    const std::vector<GroundObject> behind{object(GroundKind::Open, {{0, 0}, {100, 0}}),
                                           object(GroundKind::Open, {{-100, 0}, {-0.2f, 0}})};
    const Terrain back(behind);
    MovementState left = moving({-120, 0});
    PointState rear = Ground{0, 0, 0.01f, Side::Left};
    left.wall_check(back, rear, {-50.1f, 0}, rules());
    ASSERT_TRUE(rear.ground());
    EXPECT_EQ(rear.ground()->object, 1u);
    EXPECT_NEAR(rear.ground()->t, 0.5f, 1e-4f);
}

TEST(WallCheck, LeaveOpenEndPrefersTheBestAlignedEdge) {
    // Two edges leave the joint: one turning 60 degrees down, one turning 10 degrees.
    const float a60 = 60 * std::numbers::pi_v<float> / 180, a10 = 10 * std::numbers::pi_v<float> / 180;
    const std::vector<GroundObject> layer{
        object(GroundKind::Open, {{-100, 0}, {0, 0}}),
        object(GroundKind::Open, {{0.1f, 0}, {0.1f + 50 * std::cos(a60), 50 * std::sin(a60)}}),
        object(GroundKind::Open, {{0.1f + 50 * std::cos(a10), 50 * std::sin(a10)}, {0.1f, 0}}),
        object(GroundKind::Open, {{0, 0.3f}, {-50, 0.3f}})};
    const Terrain terrain(layer);
    MovementState m = moving(Vector{std::cos(a10), std::sin(a10)} * 100.0f);
    PointState point = Ground{0, 0, 1, Side::Left};
    const Joint joint = Joint::at_end(layer[0].points, *point.ground(), false);
    EXPECT_EQ(joint.point, (Vector{0, 0}));
    EXPECT_EQ(joint.direction, (Vector{1, 0}));
    EXPECT_EQ(joint.normal, (Vector{0, -1}));
    // The target lies on the chosen edge, one unit from its end.
    m.leave_open_end(terrain, point, joint, {0.1f + std::cos(a10), std::sin(a10)}, rules());
    ASSERT_TRUE(point.ground());
    EXPECT_EQ(point.ground()->object, 2u);
    EXPECT_NEAR(point.ground()->t, 0.98f, 1e-4f);
    EXPECT_EQ(point.ground()->side, Side::Right); // the edge runs backwards: its right face is up
}

// A point riding edge 0 of (-32, 0) → (0, 0) → a crest turning down by 30 degrees over 32 units.
TEST(WallCheck, FastPointFliesOffAConvexCrest) {
    const float a = 30 * std::numbers::pi_v<float> / 180;
    const std::vector<GroundObject> layer{
        object(GroundKind::Open, {{-32, 0}, {0, 0}, {32 * std::cos(a), 32 * std::sin(a)}})};
    const Terrain terrain(layer);
    SurfaceRules r = rules(0.001f);
    r.corner_grip = 1;
    struct Case {
        float speed;
        bool freed; // vt² κ = speed² × 0.5236 / 32 against 256
    };
    for (const Case c : {Case{300, true}, Case{100, false}}) {
        MovementState m = moving({c.speed, 0});
        PointState point = Ground{0, 0, 0.9f, Side::Left};
        const Vector target{-3.2f + c.speed * r.dt, -0.5f};
        m.wall_check(terrain, point, target, r);
        EXPECT_EQ(point.is_free(), c.freed) << c.speed;
        if (c.freed) {
            EXPECT_EQ(point.free()->position, target);
        }
    }
}

TEST(WallCheck, SlideIntoAConcaveCornerContinuesOnTheNextEdge) {
    const std::vector<GroundObject> layer{object(GroundKind::Open, {{-32, 0}, {0, 0}, {32, -32}})};
    const Terrain terrain(layer);
    MovementState m = moving({100, 0});
    PointState point = Ground{0, 0, 0.9f, Side::Left};
    EXPECT_EQ(m.wall_check(terrain, point, {10, 0}, rules()), (Vector{0, 0}));
    ASSERT_TRUE(point.ground());
    EXPECT_EQ(point.ground()->edge, 1u);
    EXPECT_NEAR(point.ground()->t, 10.0f / std::hypot(32.0f, 32.0f), 1e-5f);
}

TEST(WallCheck, SharpCrestFreesAtTheVertex) {
    // A thin spike: the ground turns back down behind its tip.
    const std::vector<GroundObject> layer{object(GroundKind::Open, {{-32, 0}, {0, 0}, {-32, 5}})};
    const Terrain terrain(layer);
    MovementState m = moving({100, 0});
    PointState point = Ground{0, 0, 0.9f, Side::Left};
    m.wall_check(terrain, point, {10, 0}, rules(0.01f));
    EXPECT_EQ(point, PointState(Free{{1, 0}}));
}

TEST(WallCheck, LongSlideStopsAfterFourStepsPerPoint) {
    // Inside a unit square the walk turns at concave corners; 16 steps end on edge 0 again.
    const std::vector<GroundObject> layer{object(GroundKind::Solid, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})};
    const Terrain terrain(layer);
    MovementState m = moving({0, 0});
    PointState point = Ground{0, 0, 0.5f, Side::Right}; // normal (0, 1): into the square
    m.wall_check(terrain, point, {100, 0}, rules());
    EXPECT_EQ(point, PointState(Ground{0, 0, 1, Side::Right}));
    // Backwards likewise, clamped to 0.
    PointState back = Ground{0, 0, 0.5f, Side::Right};
    m.wall_check(terrain, back, {-100, 0}, rules());
    EXPECT_EQ(back, PointState(Ground{0, 0, 0, Side::Right}));
}

TEST(WallCheck, RingOfTinyOpenObjectsEndsWithThePointFree) {
    // 10,000 two-point objects around a circle of radius 1.6, each handing over to the next and to
    // objects already passed; the target lies 100 along the first edge.
    const std::size_t n = 10000;
    std::vector<Vector> ring;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        ring.push_back({static_cast<float>(1.6 * std::cos(a)), static_cast<float>(1.6 * std::sin(a))});
    }
    std::vector<GroundObject> layer;
    for (std::size_t i = 0; i < n; ++i) {
        layer.push_back(object(GroundKind::Open, {ring[i], ring[(i + 1) % n]}));
    }
    const Terrain terrain(layer);
    MovementState m;
    PointState point = Ground{0, 0, 0.5f, Side::Left}; // the outer face
    const Vector u = (ring[1] - ring[0]) / normwise::distance(ring[0], ring[1]);
    m.wall_check(terrain, point, ring[0] + u * 100.0f, rules());
    ASSERT_TRUE(point.is_free());
    // Freed at a joint (it stands still, so exactly there) once a hand-over would go back onto an
    // object already ridden.
    EXPECT_NE(std::find(ring.begin(), ring.end(), point.free()->position), ring.end());
}

TEST(WallCheck, ChainOfFiftyObjectsIsCrossedInOneCall) {
    std::vector<GroundObject> layer;
    for (int i = 0; i < 50; ++i) {
        layer.push_back(object(GroundKind::Open, {{i * 10.0f, 0}, {i * 10.0f + 10, 0}}));
    }
    const Terrain terrain(layer);
    MovementState m = moving({100, 0});
    PointState point = Ground{0, 0, 0.5f, Side::Left};
    EXPECT_EQ(m.wall_check(terrain, point, {495, 0}, rules()), (Vector{0, 0}));
    ASSERT_TRUE(point.ground());
    EXPECT_EQ(point.ground()->object, 49u);
    EXPECT_NEAR(point.ground()->t, 0.5f, 1e-4f);
}

TEST(WallCheck, MissingObjectOrEdgeDoesNothing) {
    const std::vector<GroundObject> layer{object(GroundKind::Open, {{-100, 0}, {100, 0}})};
    const Terrain terrain(layer);
    for (const Ground ground : {Ground{1, 0, 0.5f, Side::Left}, Ground{0, 1, 0.5f, Side::Left}}) {
        MovementState m = moving({100, 50});
        PointState point = ground;
        EXPECT_EQ(m.wall_check(terrain, point, {3, 4}, rules()), (Vector{0, 0}));
        EXPECT_EQ(point, PointState(ground));
        EXPECT_EQ(m.movement.velocity, (Vector{100, 50}));
    }
}

} // namespace
