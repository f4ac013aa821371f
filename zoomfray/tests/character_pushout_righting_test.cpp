// Righting geometry, the sweep test, slope relief, slide friction and whether a body fits on a layer.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>
#include <zoomfray/character/body.hpp>
#include <zoomfray/character/layer.hpp>
#include <zoomfray/character/righting.hpp>

namespace {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;
using zoomfray::character::settings::CharacterSettings;
using zoomfray::character::terrain::Terrain;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace righting = zoomfray::character::righting;

constexpr float degree = std::numbers::pi_v<float> / 180;

// The rotor holds the cosine and sine of the full angle, not of half of it.
Rotor at(float degrees) {
    return {std::cos(degrees * degree), std::sin(degrees * degree)};
}

GroundObject object(GroundKind kind, std::vector<Vector> points) {
    return GroundObject{std::move(points), {kind}};
}

void expect_near(Vector a, Vector b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Righting, AngleBetweenWrapsIntoHalfTurns) {
    struct Case {
        float a, b, expected;
    };
    // The result is the first angle minus the second, wrapped to the short way round: 170 − (−170)
    // = 340 becomes −20, and swapping the two flips the sign.
    for (const Case c :
         {Case{170, -170, -20}, Case{-170, 170, 20}, Case{10, -10, 20}, Case{90, 0, 90}, Case{0, 0, 0}}) {
        EXPECT_NEAR(righting::angle_between(at(c.a), at(c.b)), c.expected * degree, 1e-5f)
            << c.a << " " << c.b;
    }
}

TEST(Righting, UprightAndTheGravityFrame) {
    // For gravity of unit direction (x, y) the upright rotor is (y, −x), so (256, 0) gives (0, −1)
    // whatever its strength. Zero gravity has no direction to normalise and counts as pointing
    // down.
    EXPECT_EQ(righting::upright({0, 256}), (Rotor{1, 0}));
    EXPECT_EQ(righting::upright({256, 0}), (Rotor{0, -1}));
    EXPECT_EQ(righting::upright({0, 0}), (Rotor{1, 0}));
    expect_near(righting::up_of({256, 0}), {-1, 0});
    expect_near(righting::up_of({0, 0}), {0, -1});
    // The up axis (s, −c) of the upright rotor points against gravity.
    const Rotor r = righting::upright({3, -4});
    expect_near({r.b, -r.s}, {-0.6f, 0.8f});

    EXPECT_EQ(righting::to_local({0, 5}, {3, -7}), (Vector{3, -7}));
    expect_near(righting::to_local({-5, 0}, {-1, 0}), {0, 1});
    expect_near(righting::to_local({0, 0}, {2, 3}), {2, 3});
    for (const Vector g : {Vector{-5, 0}, Vector{3, -4}, Vector{1, 1}}) {
        // Going to the gravity frame and back must return the same vector, also for gravity that
        // is not along an axis.
        expect_near(righting::to_world(g, righting::to_local(g, {2, -7})), {2, -7}, 1e-5f);
        // Gravity itself points along +y in its own frame.
        const Vector local = righting::to_local(g, g);
        EXPECT_NEAR(local.x, 0, 1e-5f);
        EXPECT_GT(local.y, 0);
    }
}

TEST(Righting, PlaceAllPutsPointsThenBoxCorners) {
    const std::vector<Vector> points{{0, 0}, {0, -1}};
    const auto placed = righting::place_all(points, 16, 32, {{10, 20}, {0, 1}});
    // The points are in body heights: (0, −1) becomes (0, −32), the quarter turn makes that (32,
    // 0), and the position moves it to (42, 20). The corners follow as feet left, feet right, head
    // right, head left; the left foot (−8, 0) turns into (0, −8) and lands at (10, 12).
    const std::vector<Vector> expected{{10, 20}, {42, 20}, {10, 12}, {10, 28}, {42, 28}, {42, 12}};
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expect_near(placed[i], expected[i]);
    }
}

TEST(Righting, SweepsIntoGroundByEndingInsideOrCrossingAnEdge) {
    const std::vector<GroundObject> ground{object(GroundKind::Solid, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                           object(GroundKind::Flip, {{20, -10}, {20, 10}})};
    const Terrain terrain(ground);
    struct Case {
        Vector from, to;
        bool sweeps;
    };
    // Ending inside is not enough as a test: the third row passes right through the block and ends
    // outside it. The Flip line encloses no area, so only a crossing can find it; the fifth row
    // misses it by passing above its end at y = −10. The last one runs 1 above the block.
    const Case cases[] = {
        {{-5, 5}, {-1, 5}, false}, {{-5, 5}, {5, 5}, true},       {{-5, -5}, {15, 15}, true},
        {{15, 0}, {25, 0}, true},  {{15, -20}, {25, -20}, false}, {{-5, -1}, {15, -1}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            righting::sweeps_into_ground(terrain, std::vector<Vector>{c.from}, std::vector<Vector>{c.to}),
            c.sweeps)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
    // Only the common length of the lists counts.
    EXPECT_FALSE(righting::sweeps_into_ground(terrain, std::vector<Vector>{{-5, 5}},
                                              std::vector<Vector>{{-1, 5}, {5, 5}}));
}

TEST(Body, SlopeReliefAndSlideFriction) {
    CharacterSettings s;
    const Vector g{0, 256};
    const float dt = 0.5f;
    // Across gravity nothing; along gravity k / (k + 1) of the impulse.
    expect_near(zoomfray::character::body::slope_relief(s, g, {1, 0}, dt), {0, 0});
    expect_near(zoomfray::character::body::slope_relief(s, g, {0, 1}, dt), {0, 64});
    const Vector slope{std::sqrt(0.5f), std::sqrt(0.5f)}; // 45 degrees: c = 0.7071
    // Here k is the relief setting times c, the share of gravity along the slope. The impulse is
    // 256 × 0.7071 × 0.5 = 90.5, and k / (k + 1) = 0.414 of it leaves about 37.5.
    const float expected = 256 * std::sqrt(0.5f) * dt * (1 - 1 / (std::sqrt(0.5f) + 1));
    expect_near(zoomfray::character::body::slope_relief(s, g, slope, dt), slope * expected, 1e-3f);
    s.gravity_scale = 2;
    expect_near(zoomfray::character::body::slope_relief(s, g, {0, 1}, dt), {0, 128});
    s.slope_relief = 0;
    expect_near(zoomfray::character::body::slope_relief(s, g, {0, 1}, dt), {0, 0});
    // The relief is switched on again so that the zero below comes from the missing gravity alone,
    // which must not end in a division by zero.
    s.slope_relief = 1;
    expect_near(zoomfray::character::body::slope_relief(s, {0, 0}, {0, 1}, dt), {0, 0});

    const CharacterSettings base;
    EXPECT_EQ(zoomfray::character::body::slide_friction(base, 100, 0), 0.0f);
    // The result is the change in speed, hence the minus sign. The time makes 0.75 × t equal to 1,
    // and 1 / (1 + 1) of the speed of 100 is lost.
    EXPECT_NEAR(zoomfray::character::body::slide_friction(base, 100, 1 / 0.75f), -50, 1e-4f);
}

TEST(Layer, RestingOnAFaceThatHoldsTheBody) {
    const GroundObject floor = object(GroundKind::Solid, {{-100, 0}, {100, 0}, {100, 50}, {-100, 50}});
    const Vector up{0, -1};
    struct Case {
        Vector p;
        bool rests;
    };
    // 0.5 inside the top face; 3 deep; 1 inside by the side face; just above the top.
    for (const Case c :
         {Case{{0, 0.5f}, true}, Case{{0, 3}, false}, Case{{99, 20}, false}, Case{{0, -1}, true}}) {
        // At (99, 20) the nearest face is the side, which does not face up and so cannot hold the
        // body.
        EXPECT_EQ(zoomfray::character::layer::rests_on_surface(floor, c.p, up), c.rests)
            << c.p.x << "," << c.p.y;
    }
    // Without points, or with an edge of no length, there is no face to rest on.
    EXPECT_FALSE(zoomfray::character::layer::rests_on_surface(object(GroundKind::Solid, {}), {0, 0}, up));
    EXPECT_FALSE(zoomfray::character::layer::rests_on_surface(object(GroundKind::Solid, {{0, 0}, {0, 0}}),
                                                              {0, 0}, up));

    const zoomfray::world::GroundLayer layer{{floor, object(GroundKind::Open, {{-50, 10}, {50, 10}}),
                                              object(GroundKind::Flip, {{-50, 20}, {50, 20}})}};
    using zoomfray::character::layer::body_fits;
    EXPECT_TRUE(body_fits(layer, std::vector<Vector>{{0, 0.5f}, {0, -31.5f}}, up));
    EXPECT_FALSE(body_fits(layer, std::vector<Vector>{{0, 3}, {0, -29}}, up));
    // One bad point is enough to refuse: the first lies outside the floor, the second is inside by
    // the side face.
    EXPECT_FALSE(body_fits(layer, std::vector<Vector>{{-150, 0}, {99, 20}}, up));
    // Taken as closed areas these triangles would contain the points below, so the test shows that
    // Open and Flip ground does not block by its inside.
    const zoomfray::world::GroundLayer lines{{object(GroundKind::Open, {{-50, 10}, {50, 10}, {50, -10}}),
                                              object(GroundKind::Flip, {{-50, 20}, {50, 20}, {0, -40}})}};
    EXPECT_TRUE(body_fits(lines, std::vector<Vector>{{0, 5}, {10, 15}}, up));
}

} // namespace
