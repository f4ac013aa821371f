// Running, coasting, turning around, jumping and rebounding on the ground.
#include "character_movement_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace movement_fixture;
using zoomfray::character::MovementMode;

Vector position(const Character &c) {
    return c.state.movement.transform.position;
}
Vector velocity(const Character &c) {
    return c.state.movement.movement.velocity;
}

TEST(MovementGround, SettlesOnTheFloorAndRunsToHalfTheTargetInSixSeconds) {
    const World world = flat_world();
    Character c = settled(world);
    ASSERT_FALSE(c.state.points[0].is_free());
    EXPECT_NEAR(position(c).y, 0.0f, 0.05f);
    EXPECT_EQ(c.mode, MovementMode::Stand);
    Driver d{c, world};
    d.hold(mask({Action::Right}), 360);
    EXPECT_NEAR(velocity(c).x, 256.0f, 1.0f);
    EXPECT_NEAR(velocity(c).y, 0.0f, 0.01f);
    EXPECT_EQ(c.mode, MovementMode::Run);
    // Holding against the motion brakes.
    d.step(mask({Action::Left}));
    EXPECT_EQ(c.mode, MovementMode::Brake);
}

TEST(MovementGround, CoastingAtFiftyStopsInTheTenthStep) {
    const World world = flat_world();
    Character c = settled(world);
    c.state.movement.movement.velocity = {50, 0};
    Driver d{c, world};
    int steps = 0;
    while (velocity(c).x != 0.0f && steps < 100) {
        d.step(0);
        ++steps;
    }
    EXPECT_EQ(steps, 10); // 50 / 320 s, rounded up to steps
}

TEST(MovementGround, TurnAroundHoldsStillForTheTurnTimeAndResumesMirrored) {
    const World world = flat_world();
    Character c = settled(world);
    c.state.movement.movement.velocity = {100, 0};
    Driver d{c, world};
    d.step(mask({Action::Turn}));
    EXPECT_TRUE(c.state.movement.hold > 0.0f);
    const Vector held = position(c);
    for (int i = 0; i < 29; ++i) {
        d.step(0);
        EXPECT_NEAR(position(c).x, held.x, 1e-3f) << i;
    }
    d.hold(0, 2);
    EXPECT_LT(velocity(c).x, -90.0f);
    EXPECT_LT(position(c).x, held.x);
}

TEST(MovementGround, AGroundJumpMovesNothingInItsStep) {
    const World world = flat_world();
    Character c = settled(world);
    Driver d{c, world};
    const Vector before = position(c);
    d.step(mask({Action::Jump}));
    EXPECT_EQ(position(c).x, before.x);
    EXPECT_EQ(position(c).y, before.y);
    EXPECT_LT(velocity(c).y, -200.0f);
    d.step(mask({Action::Jump}));
    EXPECT_LT(position(c).y, before.y - 2.0f);
    d.hold(0, 20);
    EXPECT_TRUE(c.mode == MovementMode::Rise || c.mode == MovementMode::Fall);
}

// Floors whose top runs on straight past the vertex ahead: a body that jumps leaves them as it leaves a
// plain slab, and a jump pressed every other step does not pile up speed under a body kept on the ground.
TEST(MovementGround, AGroundJumpLeavesAFloorThatRunsOnStraightPastTheNextVertex) {
    std::vector<Vector> top; // a solid slab whose top edge is cut every 32 px, left to right
    for (float x = -512; x <= 512; x += 32) {
        top.push_back({x, 0});
    }
    GroundObject cut{top, {GroundKind::Solid}};
    cut.points.push_back({512, 200});
    cut.points.push_back({-512, 200});
    GroundObject line{top, {GroundKind::Open}};
    struct Case {
        const char *name;
        World world;
    };
    const Case cases[] = {
        {"slab", flat_world()},
        {"cut slab", world_of({cut})},
        {"open line", world_of({line})},
    };
    for (const Case &k : cases) {
        Character c = settled(k.world, {5, 0});
        ASSERT_FALSE(c.state.points[0].is_free()) << k.name;
        Driver d{c, k.world};
        d.step(mask({Action::Jump}));
        const float jump = velocity(c).y;
        ASSERT_LT(jump, -200.0f) << k.name;
        d.step(0);
        EXPECT_TRUE(c.state.points[0].is_free()) << k.name;
        EXPECT_LT(position(c).y, -2.0f) << k.name;

        Character mashing = settled(k.world, {5, 0});
        Driver m{mashing, k.world};
        float lowest = 0.0f;
        float fastest = 0.0f;
        for (int i = 0; i < 40; ++i) {
            m.step(i % 2 == 0 ? mask({Action::Jump}) : 0);
            lowest = std::min(lowest, position(mashing).y);
            fastest = std::min(fastest, velocity(mashing).y);
        }
        EXPECT_LT(lowest, -20.0f) << k.name;
        EXPECT_GE(fastest, jump * 1.01f) << k.name;
    }
}

// Drops the body from 100 above the floor (an approach above 192, which the floor does not catch early);
// returns the fall speed in the step before it lands.
float drop(Character &c, Driver &d, zoomfray::input::script::HeldMask held) {
    float last = 0.0f;
    for (int i = 0; i < 120; ++i) {
        const float vy = velocity(c).y;
        d.step(held);
        if (velocity(c).y < vy - 1.0f || !c.state.points[0].is_free()) {
            return last = vy;
        }
        last = vy;
    }
    return last;
}

TEST(MovementGround, TurnHeldOnLandingReboundsAndSoDoesTurnPressedSoonAfter) {
    const World world = flat_world();
    {
        Character c({0, -100}, vellum::Shapes{});
        Driver d{c, world};
        const float fall = drop(c, d, mask({Action::Turn}));
        ASSERT_GT(fall, 200.0f);
        EXPECT_NEAR(velocity(c).y, -0.9f * fall, 0.05f * fall);
    }
    struct Case {
        int wait_steps;
        bool rebounds;
    };
    // Without the landing rule, which would carry the fall along the floor.
    zoomfray::character::settings::CharacterSettings no_landing;
    no_landing.land_speed_factor = 0.0f;
    for (const Case k : {Case{3, true}, Case{9, false}}) {
        Character c({0, -100}, vellum::Shapes{}, no_landing, 1.0f);
        Driver d{c, world};
        const float fall = drop(c, d, 0);
        ASSERT_GT(fall, 200.0f);
        EXPECT_FALSE(c.state.points[0].is_free());
        d.hold(0, k.wait_steps - 1);
        d.step(mask({Action::Turn}));
        if (k.rebounds) {
            EXPECT_TRUE(c.state.movement.rebounded);
            EXPECT_LT(velocity(c).y, -0.8f * fall) << k.wait_steps;
            EXPECT_LE(std::hypot(velocity(c).x, velocity(c).y), fall * 1.01f);
        } else {
            EXPECT_FALSE(c.state.movement.rebounded);
            EXPECT_GT(velocity(c).y, -1.0f) << k.wait_steps;
        }
    }
}

TEST(MovementGround, ASteepSlopeStaysFloorOnlyForABodyThatWasOnAFloor) {
    // A still upright body in weightless air whose lower right corner is 0.005 off the slope: the class
    // the body had before decides between floor and wall within the band around 45 degrees.
    constexpr std::uint8_t floor = 0;
    constexpr std::uint8_t none = 255;
    struct Case {
        float degrees;
        std::uint8_t before;
        bool floor;
    };
    const Case cases[] = {
        {47, floor, true},  {47, 1, false},    {47, 2, false}, {47, none, false},
        {50, floor, false}, {50, none, false}, {40, 1, true},  {40, none, true},
    };
    for (const Case k : cases) {
        const float a = k.degrees * 3.14159265f / 180.0f;
        const Vector n{-std::sin(a), -std::cos(a)};
        World world = world_of({slope(k.degrees, Vector{8, 0} - n * 0.005f)});
        world.gravity_strength = 0.0f;
        Character c({0, 0}, vellum::Shapes{});
        c.state.surface_class = k.before;
        Driver d{c, world};
        d.physics(0);
        const std::uint8_t after = c.state.surface_class;
        EXPECT_EQ(after == floor, k.floor) << k.degrees << " after class " << int(k.before);
        EXPECT_NE(after, none) << k.degrees << " after class " << int(k.before);
    }
}

} // namespace
