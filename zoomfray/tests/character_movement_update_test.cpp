// The frame update: stun, the attack chosen from the buttons, air specials, the animation rate, the
// sub-step count and a pinned trace of a longer run.
#include "character_movement_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <zoomfray/character/trace.hpp>

namespace {

using namespace movement_fixture;
using zoomfray::character::animation::AnimationKey;

// The movement buttons are ignored while the stun lasts, but the attack is still chosen from the
// real ones. In steps of 0.02 s, a stun of 0.05 s has 0.01 left after the second. The third step
// is expected to move already, so the timer has to run down before the movement buttons are read.
TEST(MovementUpdate, StunBlanksTheMovementButNotTheAttackChoice) {
    const World world = flat_world();
    Character c = settled(world);
    c.state.stun = 0.05f;
    Driver d{c, world, 0.02f};
    d.step(mask({Action::Right, Action::Punch}));
    ASSERT_TRUE(c.attack_state().has_value()); // the real buttons
    EXPECT_EQ(c.attack_state()->key, AnimationKey::Punch);
    EXPECT_EQ(c.state.movement.movement.velocity.x, 0.0f);
    d.step(mask({Action::Right}));
    EXPECT_EQ(c.state.movement.movement.velocity.x, 0.0f);
    d.step(mask({Action::Right}));
    EXPECT_GT(c.state.movement.movement.velocity.x, 0.0f);
}

TEST(MovementUpdate, TheAttackFollowsTheButtonsTheModeAndTheSpeed) {
    const World world = flat_world();
    struct Case {
        std::initializer_list<Action> held;
        float speed;
        AnimationKey key;
    };
    // The button rows also fix who wins when directions are held together: Up beats Down for a
    // special, while Left and Right cancel out and give the neutral one.
    const Case cases[] = {
        {{Action::Kick, Action::Punch}, 100.0f, AnimationKey::Rush},
        {{Action::Kick}, 96.0f, AnimationKey::Kick}, // the step's coasting leaves it just below 96
        {{Action::Punch}, 0.0f, AnimationKey::Punch},
        {{Action::Punch, Action::Up}, 0.0f, AnimationKey::Launcher},
        {{Action::Special, Action::Up, Action::Down}, 0.0f, AnimationKey::SpecialUp},
        {{Action::Special, Action::Down}, 0.0f, AnimationKey::SpecialDown},
        {{Action::Special, Action::Left, Action::Right}, 0.0f, AnimationKey::Special},
        {{Action::Special, Action::Left}, 0.0f, AnimationKey::SpecialSide},
    };
    for (const Case &k : cases) {
        Character c = settled(world);
        c.state.movement.movement.velocity = {k.speed, 0};
        Driver d{c, world};
        d.step(mask(k.held));
        ASSERT_TRUE(c.attack_state().has_value()) << static_cast<int>(k.key);
        EXPECT_EQ(c.attack_state()->key, k.key);
    }
    // In the air: Aerial, and Spike with Down.
    for (const bool down : {false, true}) {
        // This starts 300 above the origin, as y grows downward, and gets ten steps without
        // buttons, so the kick comes from a body already in free fall.
        Character c({0, -300}, vellum::Shapes{});
        Driver d{c, world};
        d.hold(0, 10);
        d.step(down ? mask({Action::Kick, Action::Down}) : mask({Action::Kick}));
        ASSERT_TRUE(c.attack_state().has_value());
        EXPECT_EQ(c.attack_state()->key, down ? AnimationKey::Spike : AnimationKey::Aerial);
    }
}

TEST(MovementUpdate, ASecondSideSpecialInOneAirtimeIsRefusedUntilTheGround) {
    const World world = flat_world();
    // High enough for the whole attack and the second try to happen before a landing, which would
    // clear the flags.
    Character c({0, -2000}, vellum::Shapes{});
    Driver d{c, world};
    d.hold(0, 2);
    d.step(mask({Action::Special, Action::Right}));
    ASSERT_TRUE(c.attack_state().has_value());
    EXPECT_TRUE(c.air_specials_used[0]);
    // The cap of 120 steps makes an attack that never ends fail at the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 120 && c.attack_state(); ++i) {
        d.step(0);
    }
    ASSERT_FALSE(c.attack_state().has_value());
    // Had point 0 found ground, the flags would be cleared and the refusal below would prove
    // nothing.
    ASSERT_TRUE(c.state.points[0].is_free());
    d.step(mask({Action::Special, Action::Right}));
    EXPECT_FALSE(c.attack_state().has_value());
    // Standing on the ground clears the flags.
    Character g = settled(world);
    g.air_specials_used = {true, true, true};
    Driver dg{g, world};
    dg.step(0);
    EXPECT_EQ(g.air_specials_used, (std::array<bool, 3>{false, false, false}));
}

TEST(MovementUpdate, TheAnimationRateSettlesAtOneStandingAndAtPointEightFalling) {
    const World world = flat_world();
    Character c = settled(world);
    Driver d{c, world};
    d.hold(0, 120);
    EXPECT_NEAR(c.anim_rate, 1.0f, 1e-3f);
    Character air({0, -100000}, vellum::Shapes{});
    Driver da{air, world};
    da.hold(0, 120);
    EXPECT_NEAR(air.anim_rate, 0.8f, 1e-3f);
}

TEST(MovementUpdate, TheAnimationRateFollowsTheSpeedAlongTheBodysDownAxis) {
    using zoomfray::character::next_anim_rate;
    const quadrel::rotor::Rotor upright{1, 0};
    const quadrel::rotor::Rotor quarter{0, 1}; // down axis along −x
    struct Case {
        bool grounded;
        quadrel::rotor::Rotor rotor;
        Vector velocity;
        float settles;
    };
    // On the ground the rate gains 0.3 for 60 units of speed down the body and is capped there, so
    // 30 gives 1.15; upward motion leaves it at 1. In the air it loses 0.2 for 80 units either
    // way, so 40 gives 0.9. Speed across the body does not count. In the quarter turn the down
    // axis is (−1, 0), which makes (−60, 0) a full 60.
    const Case cases[] = {
        {true, upright, {0, 0}, 1.0f},   {true, upright, {0, 60}, 1.3f},   {true, upright, {0, 500}, 1.3f},
        {true, upright, {0, 30}, 1.15f}, {true, upright, {0, -200}, 1.0f}, {true, upright, {300, 0}, 1.0f},
        {true, quarter, {-60, 0}, 1.3f}, {false, upright, {0, 80}, 0.8f},  {false, upright, {0, -80}, 0.8f},
        {false, upright, {0, 40}, 0.9f}, {false, quarter, {90, 0}, 0.8f},  {false, upright, {500, 0}, 1.0f},
    };
    for (const Case &k : cases) {
        float rate = 1.0f;
        for (int i = 0; i < 240; ++i) {
            rate = next_anim_rate(rate, k.grounded, k.rotor, k.velocity, dt);
        }
        EXPECT_NEAR(rate, k.settles, 1e-4f) << k.grounded << " " << k.velocity.x << "," << k.velocity.y;
    }
    // Half the way in 1/12 s.
    EXPECT_NEAR(next_anim_rate(1.0f, true, upright, {0, 60}, 1.0f / 12.0f), 1.15f, 1e-5f);
}

TEST(MovementUpdate, SubStepsKeepEveryMoveWithinFourUnits) {
    struct Case {
        float speed;
        std::uint32_t count;
    };
    // In 1/60 s a speed of 100 covers 1.67 units and fits in one step, while 300 covers 5 and
    // needs two. 20000 covers 333 and would need 84, but the count stops at 64. NaN and infinity
    // need a defined answer of their own, because converting them to an integer is undefined in
    // C++.
    for (const Case k : {Case{0, 1}, Case{100, 1}, Case{300, 2}, Case{20000, 64},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1}, Case{-5, 1},
                         Case{std::numeric_limits<float>::infinity(), 64}}) {
        EXPECT_EQ(zoomfray::character::sub_step_count(1.0f / 60.0f, k.speed), k.count) << k.speed;
    }
}

// Floor, a slope up to a ledge, a wall and a gap, run through with every move once.
World course_world() {
    return world_of({
        block(-400, 0, 300, 200),
        GroundObject{{{300, 0}, {500, -120}, {700, -120}, {700, 200}, {300, 200}}, {GroundKind::Solid}},
        block(900, -400, 1000, 200),
        block(-800, -400, -700, 200),
    });
}

std::uint64_t course_hash() {
    const World world = course_world();
    Character c({0, -40}, vellum::Shapes{});
    Driver d{c, world};
    pictor::text::hash::Fnv1a hash;
    // The hash is captured by reference and fed after each step, so the result depends on the
    // whole path, not just on where the body ends.
    const auto run = [&](zoomfray::input::script::HeldMask held, int steps) {
        for (int i = 0; i < steps; ++i) {
            d.step(held);
            zoomfray::character::trace::hash_motion(hash, c);
        }
    };
    // The body starts 40 above the floor and first gets time to land. The segments add up to 600
    // steps; their lengths and order are part of what the pinned value covers.
    run(0, 60);
    run(mask({Action::Right}), 200);
    run(mask({Action::Right, Action::Jump}), 1);
    run(mask({Action::Right}), 60);
    run(mask({Action::Left}), 60);
    run(mask({Action::Turn}), 1);
    run(0, 40);
    run(mask({Action::Left, Action::Jump}), 1);
    run(mask({Action::Left}), 10);
    run(mask({Action::Left, Action::Down, Action::Jump}), 1);
    run(mask({Action::Left, Action::Down}), 40);
    run(mask({Action::Flip}), 1);
    run(mask({Action::Down}), 30);
    run(mask({Action::Right}), 95);
    // The run stays on the ground objects: above the floor's bottom and between the walls.
    const Vector at = c.state.movement.transform.position;
    // This has to be an EXPECT: the ASSERT macros return without a value, which does not compile
    // in a function that returns one.
    EXPECT_TRUE(at.y < 200.0f && at.x > -700.0f && at.x < 900.0f) << at.x << " " << at.y;
    return hash.finish();
}

TEST(MovementUpdate, ALongRunGivesItsPinnedHash) {
    // Two runs tell a result that varies by itself from a motion that has changed: the latter
    // fails just the pinned comparison. A deliberate change to the motion needs a new pinned
    // value.
    const std::uint64_t first = course_hash();
    EXPECT_EQ(first, course_hash());
    EXPECT_EQ(zoomfray::character::trace::hex(first), "af93ac768ef65065");
}

} // namespace
