// Air dashes, saltos, the held jump, the flip onto a surface and the escape limit of a jump.
#include "character_movement_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <zoomfray/character/wall_kick.hpp>

namespace {

using namespace movement_fixture;
namespace wall_kick = zoomfray::character::wall_kick;
constexpr float pi = std::numbers::pi_v<float>;

Vector velocity(const Character &c) {
    return c.state.movement.movement.velocity;
}
float angle_of(const Character &c) {
    const auto r = c.state.movement.transform.rotor;
    // The rotor's two parts are read as sine and cosine of the whole turn, not of half of it: the
    // salto test compares differences of this angle directly with pi / 2. The result lies between
    // -pi and pi, so differences have to be wrapped.
    return std::atan2(r.b, r.s);
}

TEST(MovementAir, AnAirDashAddsItsSpeedTwicePerAirtimeAndNeverWhileOneRuns) {
    const World world = world_of({});
    Character c({0, 0}, vellum::Shapes{});
    Driver d{c, world};
    d.hold(0, 5);
    const float before = velocity(c).x;
    d.step(mask({Action::Right, Action::Jump}));
    EXPECT_NEAR(velocity(c).x - before, 204.0f, 1e-3f);
    EXPECT_TRUE(c.state.dash.active);
    EXPECT_EQ(c.state.dashes_left, 1u);
    const float during = velocity(c).y;
    // Jump is let go for this step, because the driver tells a press from the mask of the step
    // before. Without the gap the next Jump would count as held, and the refusal would prove
    // nothing.
    d.step(mask({Action::Right}));
    EXPECT_EQ(velocity(c).y, during); // no gravity while the dash runs
    d.step(mask({Action::Right, Action::Jump}));
    EXPECT_EQ(c.state.dashes_left, 1u); // refused while the first runs
    // Twenty steps, a third of a second, outlast the dash, and Jump is up again for the second
    // press.
    d.hold(mask({Action::Right}), 20);
    EXPECT_FALSE(c.state.dash.active);
    d.step(mask({Action::Left, Action::Jump}));
    EXPECT_EQ(c.state.dashes_left, 0u);
    EXPECT_TRUE(c.state.dash.active);
    d.hold(0, 40); // the dash and the brake after it are over
    EXPECT_FALSE(c.state.dash_brake.has_value());
    const float x = velocity(c).x;
    d.step(mask({Action::Left, Action::Jump}));
    // Exact equality, so neither a third dash nor steering left for one step changes the sideways
    // speed.
    EXPECT_EQ(velocity(c).x, x); // none left
}

TEST(MovementAir, ASaltoTurnsByItsAngleInEightSteps) {
    // With no ground in the world there is no surface to flip onto, so Flip starts a salto.
    const World world = world_of({});
    struct Case {
        zoomfray::input::script::HeldMask held;
        float angle;
    };
    for (const Case k :
         {Case{0, pi}, Case{mask({Action::Left}), pi / 2}, Case{mask({Action::Right}), -pi / 2}}) {
        Character c({0, 0}, vellum::Shapes{});
        Driver d{c, world};
        const float start = angle_of(c);
        d.step(static_cast<zoomfray::input::script::HeldMask>(k.held | mask({Action::Flip})));
        ASSERT_TRUE(c.salto.has_value());
        EXPECT_FLOAT_EQ(c.salto->angle, k.angle);
        // The press was step one and these are steps two to seven; the salto must still run here
        // and be gone after the eighth.
        d.hold(k.held, 6);
        EXPECT_TRUE(c.salto.has_value());
        d.step(k.held);
        EXPECT_FALSE(c.salto.has_value());
        // Wraps the difference into -pi to pi. A half turn can come out with either sign, so the
        // direction is checked for the quarter turns only.
        const float turned = std::remainder(angle_of(c) - start, 2 * pi);
        EXPECT_NEAR(std::fabs(turned), std::fabs(k.angle), 1e-3f) << k.angle;
        if (k.angle != pi) {
            EXPECT_NEAR(turned, k.angle, 1e-3f);
        }
    }
}

TEST(MovementAir, HoldingJumpCapsTheFallAtTheHeldJumpSpeed) {
    const World world = world_of({});
    zoomfray::character::settings::CharacterSettings settings;
    settings.held_jump = 50.0f;
    Character c({0, 0}, vellum::Shapes{}, settings, 1.0f);
    c.state.movement.movement.velocity = {0, 200};
    Driver d{c, world};
    // Pretends Jump was already down, so the step sees it held and not pressed, and no jump
    // starts.
    d.before = mask({Action::Jump});
    d.physics(mask({Action::Jump}));
    EXPECT_FLOAT_EQ(velocity(c).y, 50.0f);
    c.state.movement.movement.velocity = {0, 200};
    // The same fall without Jump keeps its speed and gains some from gravity, since y grows
    // downwards.
    d.physics(0);
    EXPECT_GT(velocity(c).y, 200.0f);
}

TEST(MovementAir, AFlipOntoAWallLeavesTheBodyApproachingIt) {
    // A wall 1.5 to the right of the body's right side; short steps keep the body off it.
    const World world = world_of({block(9.5f, -200, 100, 200)});
    struct Case {
        float vx;
        float approach;
    };
    // Positive x points at the wall. The last case moves away from it at 20, and the flip still
    // turns that into an approach at 40.
    for (const Case k : {Case{0, 80}, Case{100, 300}, Case{-20, 40}}) {
        Character c({0, 0}, vellum::Shapes{});
        Driver d{c, world, 1.0f / 6000.0f};
        c.state.movement.movement.velocity = {k.vx, 0};
        d.physics(mask({Action::Flip}));
        ASSERT_TRUE(c.surface_flip.has_value()) << k.vx;
        EXPECT_NEAR(c.surface_flip->normal.x, -1.0f, 1e-5f);
        EXPECT_NEAR(velocity(c).x, k.approach, 1e-3f) << k.vx;
    }
}

TEST(MovementAir, TheEscapeSpeedSumsThePullOutToTheReach) {
    const zoomfray::world::gravity::GravitySource planet{{0, 0}, 20.0f, 400.0f, 120.0f};
    const zoomfray::world::gravity::GravitySource sources[] = {planet};
    // A fine sum of the same pull.
    double energy = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // Samples the middle of each slice. A slice is 90 / 20000 = 0.0045 long, so the first
        // sample lies at 30.00225.
        const float r = 30.0f + (120.0f - 30.0f) * (static_cast<float>(i) + 0.5f) / n;
        const auto g = zoomfray::world::gravity::gravity_from({0, 0}, sources, {r, 0});
        energy += std::hypot(g.x, g.y) * (120.0 - 30.0) / n;
    }
    // The summed pull is the energy per unit of mass needed to get from 30 to the reach at 120,
    // and v * v / 2 = energy gives the speed.
    EXPECT_NEAR(wall_kick::escape_speed(sources, {30, 0}), std::sqrt(2 * energy),
                0.01 * std::sqrt(2 * energy));
    // At 130 the body is already outside the reach of 120, so nothing has to be escaped.
    EXPECT_EQ(wall_kick::escape_speed(sources, {130, 0}), 0.0f);
    EXPECT_EQ(wall_kick::escape_speed({}, {30, 0}), 0.0f);
    // A jump faster than the limit is cut back along the change of velocity.
    const Vector cut = wall_kick::limit_along({0, 10}, {0, -300}, 50);
    EXPECT_NEAR(cut.y, -50.0f, 1e-3f);
    const Vector kept = wall_kick::limit_along({0, 10}, {0, -30}, 50);
    EXPECT_EQ(kept.y, -30.0f);
}

TEST(MovementAir, AJumpOffAWallNextToASmallPlanetLeavesAtTheLargerOfEscapeAndOldSpeed) {
    World world = world_of({block(9.5f, -200, 100, 200)});
    // Only the planet pulls. The body starts 60 from its centre, inside the reach of 80.
    world.gravity_strength = 0.0f;
    world.gravity_sources = {{{60, 0}, 10.0f, 40.0f, 80.0f}};
    Character c({0, 0}, vellum::Shapes{});
    c.state.movement.movement.velocity = {5, 0};
    Driver d{c, world, 1.0f / 6000.0f};
    d.physics(0);
    d.physics(mask({Action::Jump}));
    ASSERT_TRUE(c.state.wall.has_value());
    // Taken at the position after the jump step. Steps of 1/6000 s move the body so little that it
    // hardly differs from where the jump began.
    const float escape = wall_kick::escape_speed(world.gravity_sources, c.state.movement.transform.position);
    const float speed = std::hypot(velocity(c).x, velocity(c).y);
    EXPECT_LT(escape, 128.0f); // the kick alone would be faster
    EXPECT_NEAR(speed, std::max(escape, 5.0f), 0.05f * escape);
}

} // namespace

namespace {

TEST(MovementAir, AJumpOffAWallUsesTheInwardPeakOfTheLastQuarterSecond) {
    World world = world_of({block(20, -400, 200, 400)});
    world.gravity_strength = 0.0f;
    struct Case {
        int wait_steps;
        float leave;
    };
    // 12 steps are 0.2 s, inside the quarter second, so the jump gives back the full 300. 24 steps
    // are 0.4 s; the peak has expired and the plain kick of 128 is left.
    for (const Case k : {Case{12, 300.0f}, Case{24, 128.0f}}) {
        Character c({0, 0}, vellum::Shapes{});
        c.state.movement.movement.velocity = {300, 0};
        Driver d{c, world};
        // The right side starts 12 from the wall and covers 5 per step, so contact comes in the
        // third step; ten is only a bound.
        for (int i = 0; i < 10 && c.state.movement.movement.velocity.x > 0.0f; ++i) {
            d.step(0);
        }
        ASSERT_EQ(c.state.movement.movement.velocity.x, 0.0f);
        EXPECT_EQ(c.state.movement.wall_peak, 300.0f);
        // One step less, because the jump step itself completes the wait.
        d.hold(0, k.wait_steps - 1);
        d.step(mask({Action::Jump}));
        ASSERT_TRUE(c.state.wall.has_value()) << k.wait_steps;
        EXPECT_NEAR(-c.state.movement.movement.velocity.x, k.leave, 0.5f) << k.wait_steps;
    }
}

TEST(MovementAir, ADashIntoTheFloorWithDownAndForwardHeldBecomesAWave) {
    const World world = flat_world();
    Character c({0, -20}, vellum::Shapes{});
    Driver d{c, world};
    const auto dive = mask({Action::Right, Action::Down});
    d.step(static_cast<zoomfray::input::script::HeldMask>(dive | mask({Action::Jump})));
    ASSERT_TRUE(c.state.dash.active);
    // Jump is no longer held here; Down and Right alone must turn the landing dash into a wave.
    for (int i = 0; i < 30 && !c.wave; ++i) {
        d.step(dive);
    }
    ASSERT_TRUE(c.wave.has_value());
    EXPECT_NEAR(c.wave->speed, 204.0f, 1e-3f); // min(speed before, max(pre-dash speed, 204))
    int kept = 0;
    // Elapsed time ends the loop; the cap of 60 keeps a wave that never advances from hanging the
    // test.
    while (c.wave && c.wave->elapsed < 0.4f && kept < 60) {
        EXPECT_NEAR(std::hypot(velocity(c).x, velocity(c).y), 204.0f, 0.01f) << kept;
        EXPECT_EQ(c.mode, zoomfray::character::MovementMode::Slide);
        d.step(dive);
        ++kept;
    }
    // 0.4 s are 24 steps, less one because the wave may already have run for part of the landing
    // step.
    EXPECT_GE(kept, 23); // 0.4 s of steps
}

} // namespace

namespace {

TEST(MovementAir, ADashStraightDownIsCarriedAlongTheFloorTowardsTheAnimatorsSide) {
    const World world = flat_world();
    for (const auto side : {zoomfray::side::Side::Right, zoomfray::side::Side::Left}) {
        Character c({0, -20}, vellum::Shapes{});
        // No sideways key is held and the body starts without sideways speed, so this side alone
        // can decide the direction along the floor.
        c.animator.side = side;
        Driver d{c, world};
        d.step(mask({Action::Down, Action::Jump}));
        ASSERT_TRUE(c.state.dash.active);
        float before = 0.0f;
        for (int i = 0; i < 30 && c.state.dash.active; ++i) {
            // Overwritten in each pass, so it ends up with the speed just before the step that
            // finished the dash.
            before = std::hypot(velocity(c).x, velocity(c).y);
            d.step(mask({Action::Down}));
        }
        ASSERT_FALSE(c.state.dash.active);
        EXPECT_FALSE(c.wave.has_value());
        const float sign = side == zoomfray::side::Side::Right ? 1.0f : -1.0f;
        // The sign folds both sides into one check: at least nine tenths of the dash speed must
        // survive, pointing the right way.
        EXPECT_GT(sign * velocity(c).x, 0.9f * before) << static_cast<int>(side);
    }
}

TEST(MovementAir, HoldingAwayFromAWallForAFifthOfASecondStandsTheBodyUpOntoIt) {
    // Weightless, resting against a wall on its right; Left is away from it.
    World world = world_of({block(20, -400, 200, 400)});
    world.gravity_strength = 0.0f;
    Character c({0, 0}, vellum::Shapes{});
    c.state.movement.movement.velocity = {300, 0};
    Driver d{c, world};
    d.hold(0, 20);
    ASSERT_EQ(velocity(c).x, 0.0f);
    // 11 steps are 0.183 s, just short of the fifth of a second; the twelfth reaches 0.2 s and
    // sets the direction to the wall's normal, (-1, 0).
    d.hold(mask({Action::Left}), 11);
    EXPECT_FALSE(c.stand_up.has_value());
    EXPECT_NEAR(c.stand_up_hold, 11.0f / 60.0f, 1e-5f);
    d.step(mask({Action::Left}));
    ASSERT_TRUE(c.stand_up.has_value());
    EXPECT_NEAR(c.stand_up->x, -1.0f, 1e-5f);
    EXPECT_NEAR(c.stand_up->y, 0.0f, 1e-5f);
    // Holding towards the wall cancels it and starts the count again.
    d.step(mask({Action::Right}));
    EXPECT_FALSE(c.stand_up.has_value());
    EXPECT_EQ(c.stand_up_hold, 0.0f);
}

} // namespace
