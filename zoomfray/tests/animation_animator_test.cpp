/*
 * Drives an Animator over a two-point document and checks which clip it picks, how its clocks and
 * fades run, and how it buffers attacks and turns. The tests start clips directly or feed motion
 * samples through update, then read the animator's fields. The time steps are chosen to land just
 * before, on or after a boundary, so changing a duration in the document can break the sums in a
 * test. The list offers is shared state, which a test must clear before it counts.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/chain.hpp>

#include "animation_fixture.hpp"

namespace {

using quadrel::vector::Vector;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animation::MotionSample;
using zoomfray::character::animator::ActionKind;
using zoomfray::character::animator::Animator;
using zoomfray::character::animator::AttackPhase;
using zoomfray::character::animator::AttackState;
using zoomfray::character::animator::ShapePoses;
using zoomfray::side::Side;
using K = AnimationKey;

// Two points 32 units apart (the body height); `a` moves in each animation.
constexpr std::string_view body = R"(# Points
a 0 0
top 0 -32
# Animations
## idle
### 0
duration 0.5
a 0 0
### 1
duration 0.5
a 1 0
## idle_look
### 0
duration 0.5
a 2 0
## idle_stretch
### 0
duration 0.5
a 3 0
## walk
### 0
duration 0.5
a 0 0
### 1
duration 0.5
a 4 0
## run
### 0
duration 0.4
a 0 0
### 1
duration 0.4
a 5 0
## jump
### 0
duration 0.4
a 0 -2
### 1
duration 0.4
a 0 -4
## fall
### 0
duration 0.5
a 0 2
## land
### 0
duration 0.2
a 0 3
## hurt
### 0
duration 0.3
a 200 0
## transform
### 0
duration 1
a 0 0
## kick
### 0
duration 0.44
a 6 0
## punch
### 0
duration 0.34
a 7 0
)";

const MotionSample rest = MotionSample::resting();

// The sign of the speed is the direction: positive goes right, negative left. The wanted side is
// separate and may oppose it, which is how the tests ask for a brake or a turn.
MotionSample moving(float speed, std::optional<Side> wanted = std::nullopt) {
    MotionSample m;
    m.speed = speed;
    m.wanted_side = wanted;
    return m;
}

// A positive vertical means rising and a negative one falling.
MotionSample airborne(float vertical, std::optional<Side> wanted = std::nullopt) {
    MotionSample m;
    m.grounded = false;
    m.vertical = vertical;
    m.wanted_side = wanted;
    return m;
}

// A cancel rule that writes down what it was offered and refuses everything while an attack runs.
std::vector<AttackState> offers;
std::optional<AnimationKey> refuse_while_attacking(std::optional<AttackState> state, AnimationKey requested) {
    // With no attack running the request passes unrecorded, so the first attack of a test adds
    // nothing to offers.
    if (!state) {
        return requested;
    }
    offers.push_back(*state);
    return std::nullopt;
}

TEST(AnimationAnimator, StartsIdleOnItsSideWithTheDocumentsLayout) {
    const auto shapes = animation_fixture::document(body);
    const Animator a(shapes, Side::Left, 1.5f);
    EXPECT_EQ(a.key, K::Idle);
    EXPECT_EQ(a.side, Side::Left);
    EXPECT_EQ(a.action, ActionKind::Free);
    // The height comes from the points: a lies at y 0 and top at y -32.
    EXPECT_EQ(a.height, 32.0f);
    EXPECT_EQ(a.attack_time_scale, 1.5f);
    EXPECT_FALSE(a.has_turn);
    EXPECT_FALSE(a.blend.has_value());
    EXPECT_FALSE(a.timed_turn.has_value());
    // One rate for each of the two points.
    EXPECT_EQ(a.rates.size(), 2u);
    EXPECT_EQ(a.pose, ShapePoses(shapes).pose(Side::Left, K::Idle, 0.0f));
    EXPECT_EQ(a.display_pose, a.pose);
    EXPECT_EQ(a.attack_state(), std::nullopt);
}

TEST(AnimationAnimator, ARefusedRequestWaitsForTheRecoveryThenIsDropped) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.cancel = &refuse_while_attacking;
    offers.clear();
    ASSERT_TRUE(a.attack(shapes, K::Kick, Side::Right, 1.0f));
    // Windup, active and recovery times at scale 1: the kick is active from 0.1 s and recovers
    // from 0.2 s.
    EXPECT_EQ(a.total, 0.1f + 0.1f + 0.24f);
    a.update(shapes, rest, 0.0f, 0.0f, 0.1f);
    EXPECT_FALSE(a.attack(shapes, K::Punch, Side::Left, 1.0f));
    ASSERT_EQ(offers.size(), 1u);
    // At exactly 0.1 s the phase is already Active, so a boundary belongs to the phase that
    // follows it.
    EXPECT_EQ(offers[0], (AttackState{0.1f, K::Kick, AttackPhase::Active, Side::Right}));
    ASSERT_TRUE(a.queued.has_value());
    EXPECT_EQ(a.queued->key, K::Punch);
    // A later request replaces the buffered one.
    EXPECT_FALSE(a.attack(shapes, K::Launcher, Side::Left, 1.0f));
    EXPECT_EQ(a.queued->key, K::Launcher);
    // The two offers so far come from the two attack calls. At 0.15 s the kick is still active,
    // and update does not offer the buffered request again until the recovery begins.
    a.update(shapes, rest, 0.0f, 0.0f, 0.05f);
    EXPECT_EQ(offers.size(), 2u); // still active: it keeps waiting
    // This reaches 0.2 s, where the buffered request gets its one offer from update. The rule
    // refuses it, and it is dropped rather than kept for the next step.
    a.update(shapes, rest, 0.0f, 0.0f, 0.05f);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[2].phase, AttackPhase::Recovery);
    EXPECT_FALSE(a.queued.has_value());
    // Ten steps make 0.5 s, more than the 0.24 s of recovery left, so the kick ends inside the
    // loop. The count of offers must not grow, which shows that the dropped request is not tried
    // again.
    for (int i = 0; i < 10; ++i) {
        a.update(shapes, rest, 0.0f, 0.0f, 0.05f);
    }
    EXPECT_EQ(offers.size(), 3u);
    EXPECT_EQ(a.key, K::Idle); // the kick ended into idle
    EXPECT_EQ(a.action, ActionKind::Free);
}

TEST(AnimationAnimator, ABufferedChainStartsAtTheRecovery) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.cancel = &zoomfray::combat::chain::next_attack;
    ASSERT_TRUE(a.attack(shapes, K::Punch, Side::Right, 1.0f));
    // In the windup the chain refuses: buffered, and started once the punch recovers.
    EXPECT_FALSE(a.attack(shapes, K::Punch, Side::Left, 2.0f));
    a.update(shapes, rest, 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(a.key, K::Punch);
    a.update(shapes, rest, 0.0f, 0.0f, 0.1f);
    // The chain answers a punch after a punch with the cross, so the key that starts differs from
    // the one requested. The side and the time scale are those of the buffered request, not of the
    // running punch: a windup of 0.07 at scale 2 gives 0.14 s.
    EXPECT_EQ(a.key, K::Cross);
    EXPECT_EQ(a.side, Side::Left);
    EXPECT_EQ(a.time, 0.0f);
    EXPECT_EQ(a.windup, 0.07f * 2.0f);
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_TRUE(a.blend->sine == false); // a side change never fades by the sine
}

TEST(AnimationAnimator, RequestsDuringHurtAreIgnoredDuringTransformTheyPassAfterForty) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.play(shapes, Side::Right, K::Hurt);
    EXPECT_EQ(a.action, ActionKind::Timed);
    EXPECT_EQ(a.total, 0.3f);
    // Hurt refuses the request without buffering it, unlike a running attack, so nothing starts
    // when the hurt ends.
    EXPECT_FALSE(a.attack(shapes, K::Punch, Side::Right, 1.0f));
    EXPECT_FALSE(a.queued.has_value());
    EXPECT_EQ(a.key, K::Hurt);

    a.play(shapes, Side::Right, K::Transform);
    // The first check falls at 0.39 s of the 1 s clip and the second at 0.41 s, on either side of
    // the 0.4 s from which an attack may break off the transform. The early request is not
    // buffered either.
    a.update(shapes, rest, 0.0f, 0.0f, 0.39f);
    EXPECT_FALSE(a.attack(shapes, K::Punch, Side::Right, 1.0f));
    EXPECT_FALSE(a.queued.has_value());
    a.update(shapes, rest, 0.0f, 0.0f, 0.02f);
    EXPECT_TRUE(a.attack(shapes, K::Punch, Side::Right, 1.0f));
    EXPECT_EQ(a.key, K::Punch);
    EXPECT_EQ(a.action, ActionKind::Attack);
}

TEST(AnimationAnimator, IdlingPlaysLookThenStretchThenLook) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    std::vector<K> played;
    // Seventeen seconds at 60 steps a second, long enough for three idle extras with a return to
    // idle after each. Only changes of clip are recorded, so the list shows the order and not the
    // lengths.
    for (int step = 0; step < 60 * 17; ++step) {
        a.update(shapes, rest, 0.0f, 0.0f, 1.0f / 60.0f);
        if (played.empty() || played.back() != a.key) {
            played.push_back(a.key);
        }
        // Step 298 is the 299th update, about 4.98 s in.
        if (step == 60 * 5 - 2) {
            EXPECT_EQ(a.key, K::Idle); // not yet at 5 s
        }
    }
    const std::vector<K> expected{K::Idle, K::IdleLook, K::Idle, K::IdleStretch,
                                  K::Idle, K::IdleLook, K::Idle};
    EXPECT_EQ(played, expected);
}

TEST(AnimationAnimator, WalkAndRunClocksFollowTheSpeed) {
    const auto shapes = animation_fixture::document(body);
    struct Case {
        float speed;
        K key;
        float rate;
    };
    // The walk rates fit speed / 48 held between 0.5 and 1.5, and the run rates speed / 144 held
    // between 0.7 and 2.5. So 30 / 48 gives 0.625, while 90 / 48 = 1.875 is cut to 1.5 and 96 /
    // 144 = 0.667 is raised to 0.7.
    const Case cases[] = {
        {30.0f, K::Walk, 0.625f}, {10.0f, K::Walk, 0.5f}, {90.0f, K::Walk, 1.5f},
        {400.0f, K::Run, 2.5f},   {144.0f, K::Run, 1.0f}, {96.0f, K::Run, 0.7f},
    };
    for (const auto &c : cases) {
        Animator a(shapes, Side::Right, 1.0f);
        a.update(shapes, moving(c.speed), 0.0f, 0.0f, 0.01f);
        ASSERT_EQ(a.key, c.key) << c.speed;
        // The update that switches the clip leaves its clock at zero; the next one is the first to
        // advance it by the rate.
        EXPECT_EQ(a.time, 0.0f);
        a.update(shapes, moving(c.speed), 0.0f, 0.0f, 0.1f);
        EXPECT_NEAR(a.time, 0.1f * c.rate, 1e-6f) << c.speed;
    }
}

TEST(AnimationAnimator, WalkToRunKeepsThePhase) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.update(shapes, moving(48.0f), 0.0f, 0.0f, 0.01f);
    ASSERT_EQ(a.key, K::Walk);
    // The walk has two frames of 0.5 s, so this is three quarters of its cycle. The run must go on
    // from the same fraction, 0.6 s, or the legs would jump to another part of the stride.
    a.time = 0.75f;
    a.update(shapes, moving(200.0f), 0.0f, 0.0f, 0.01f);
    EXPECT_EQ(a.key, K::Run);
    EXPECT_NEAR(a.time, 0.75f * 0.8f, 1e-6f); // 0.75 of the run's 0.8 s
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_NEAR(a.blend->duration, 0.1f, 1e-6f);
}

TEST(AnimationAnimator, FadesLastAtLeastAQuarterSecondPerBodyHeightTravelled) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    // Ten seconds keep the hurt running for the whole fade. Point a travels from 0 to 200, which
    // is 200 / 32 = 6.25 body heights, and a quarter second for each gives 1.5625 s, or 200 / 128.
    a.play_for(shapes, Side::Right, K::Hurt, 10.0f);
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_NEAR(a.blend->duration, 200.0f / 128.0f, 1e-5f);
    EXPECT_FALSE(a.blend->sine);
    // Halfway through the fade by time, the smoothstep weight is 0.5.
    a.update(shapes, rest, 0.0f, 0.0f, 1.5625f / 2.0f);
    // Half of the way from 0 to 200.
    EXPECT_NEAR(a.display_pose[0].x, 100.0f, 1e-3f);
    a.update(shapes, rest, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(a.blend.has_value());
}

TEST(AnimationAnimator, AJumpChangingSideInTheAirKeepsItsClock) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.jumped(shapes, Side::Right);
    EXPECT_EQ(a.key, K::Jump);
    a.update(shapes, airborne(1.0f), 0.0f, 0.0f, 0.5f);
    // Clears the fade left by the jump's start, so that the one found below must come from the
    // change of side.
    a.blend.reset();
    const float before = a.time;
    a.update(shapes, airborne(1.0f, Side::Left), 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(a.key, K::Jump);
    EXPECT_EQ(a.side, Side::Left);
    // The clock runs on by the step instead of restarting, since the same jump continues on the
    // other side.
    EXPECT_NEAR(a.time, before + 0.1f, 1e-6f);
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_EQ(a.blend->duration, 0.12f);
}

TEST(AnimationAnimator, LandingFromAFallGivesWayToAnyOtherChoice) {
    const auto shapes = animation_fixture::document(body);
    Animator a(shapes, Side::Right, 1.0f);
    a.update(shapes, airborne(-1.0f), 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(a.key, K::Fall);
    a.update(shapes, rest, 0.0f, 0.0f, 0.02f);
    EXPECT_EQ(a.key, K::Land);
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_EQ(a.blend->duration, 0.08f);
    a.update(shapes, rest, 0.0f, 0.0f, 0.02f);
    EXPECT_EQ(a.key, K::Land); // idle leaves the landing playing
    // The landing lasts 0.2 s and has barely begun, so the run appears because it cuts the landing
    // short, not because the landing is over.
    a.update(shapes, moving(200.0f), 0.0f, 0.0f, 0.02f);
    EXPECT_EQ(a.key, K::Run);
}

TEST(AnimationAnimator, ChoosesTheClipFromTheMotion) {
    const auto shapes = animation_fixture::document(body);
    struct Case {
        MotionSample motion;
        K key;
        Side side;
    };
    MotionSample dash = moving(-10.0f);
    dash.dashing = true;
    MotionSample still_dash = moving(0.0f);
    still_dash.dashing = true;
    // The wall is on the right and the slide is expected to face left, away from it. Rising beside
    // the same wall stays a jump.
    MotionSample wall = airborne(-1.0f);
    wall.wall_side = Side::Right;
    MotionSample wall_rising = airborne(1.0f);
    wall_rising.wall_side = Side::Right;
    MotionSample slide = moving(-100.0f);
    slide.crouching = true;
    MotionSample crouch = moving(-30.0f, Side::Left);
    crouch.crouching = true;
    // Each case starts from a fresh animator facing right. The rows sit close to the limits: 96
    // runs where 90, in the clock test, still walks, and 5 walks where 4 stands. Wanting the left
    // while moving right brakes at 100 but walks left at once at 60. The document has no clip for
    // some of these keys, such as Dash and Brake, and the key is chosen all the same.
    const Case cases[] = {
        {dash, K::Dash, Side::Left},
        {still_dash, K::Dash, Side::Right},
        {wall, K::WallSlide, Side::Left},
        {wall_rising, K::Jump, Side::Right},
        {airborne(-1.0f, Side::Left), K::Fall, Side::Left},
        {slide, K::Slide, Side::Left},
        {crouch, K::Crouch, Side::Left},
        {moving(-96.0f), K::Run, Side::Left},
        {moving(-5.0f), K::Walk, Side::Left},
        {moving(-4.0f), K::Idle, Side::Right},
        {moving(100.0f, Side::Left), K::Brake, Side::Right},
        {moving(0.0f, Side::Left), K::Walk, Side::Left},
        {moving(60.0f, Side::Left), K::Walk, Side::Left},
        {moving(-100.0f, Side::Left), K::Run, Side::Left},
    };
    for (const auto &c : cases) {
        Animator a(shapes, Side::Right, 1.0f);
        a.update(shapes, c.motion, 0.0f, 0.0f, 0.01f);
        EXPECT_EQ(a.key, c.key) << c.motion.speed;
        EXPECT_EQ(a.side, c.side) << c.motion.speed;
    }
}

TEST(AnimationAnimator, RetargetKeepsPointsOfTheSameNameAndFadesOver) {
    const auto old_shapes = animation_fixture::document(body);
    const auto new_shapes = animation_fixture::document(R"(# Points
fresh 9 9
a 50 50
cape_sec2 0 0
# Animations
## idle
### 0
duration 1
a 60 60
)");
    Animator a(old_shapes, Side::Right, 1.0f);
    // Sets a and top to values that no clip holds, so a kept position can be told from one read
    // from a document.
    a.pose = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    a.retarget(old_shapes, new_shapes);
    // Points are matched by name, not by index: a moves from index 0 to 1 with its pose, top is
    // gone, and the two new names take their positions from the new document.
    const std::vector<Vector> kept{{9.0f, 9.0f}, {1.0f, 2.0f}, {0.0f, 0.0f}};
    EXPECT_EQ(a.pose, kept);
    EXPECT_EQ(a.display_pose, kept);
    ASSERT_TRUE(a.blend.has_value());
    EXPECT_EQ(a.blend->duration, 0.1f);
    EXPECT_EQ(a.blend->from, kept);
    EXPECT_EQ(a.rates.size(), 3u);
    ASSERT_EQ(a.springs.size(), 1u);
    // cape_sec2 is the only point that gets a spring, at its index in the new document.
    EXPECT_EQ(a.springs[0].point, 2u);
    EXPECT_EQ(a.height, 50.0f);
    EXPECT_EQ(a.key, K::Idle);
    // Outlasts the 0.1 s fade, after which a stands where the new idle puts it.
    a.update(new_shapes, rest, 0.0f, 0.0f, 0.2f);
    EXPECT_FALSE(a.blend.has_value());
    EXPECT_NEAR(a.pose[1].x, 60.0f, 1e-4f);
    EXPECT_NEAR(a.pose[1].y, 60.0f, 1e-4f);
}

TEST(AnimationAnimator, TimedTurnsAndTheirFades) {
    const auto shapes = animation_fixture::document(std::string(body) + R"(## turn_right
### 0
duration 0.3
a 8 0
## turn_left
### 0
duration 0.3
a -8 0
)");
    Animator a(shapes, Side::Right, 1.0f);
    ASSERT_TRUE(a.has_turn);
    a.timed_turn = 0.5f;
    // Walking the other way from standing: a timed, interruptible turn that starts without a fade
    // (the running fade is dropped).
    a.blend = zoomfray::character::animator::Blend{a.pose, 1.0f, false, 0.0f};
    a.update(shapes, moving(0.0f, Side::Left), 0.0f, 0.0f, 0.01f);
    EXPECT_EQ(a.key, K::Turn);
    EXPECT_EQ(a.side, Side::Left);
    EXPECT_EQ(a.action, ActionKind::Timed);
    EXPECT_TRUE(a.interruptible);
    // The length is that of timed_turn, not the 0.3 s of the turn clip.
    EXPECT_EQ(a.total, 0.5f);
    EXPECT_FALSE(a.blend.has_value());
    // Wanting the first side again interrupts it with a timed turn back.
    a.update(shapes, moving(0.0f, Side::Right), 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(a.key, K::Turn);
    EXPECT_EQ(a.side, Side::Right);
    EXPECT_EQ(a.action, ActionKind::Timed);
    EXPECT_EQ(a.time, 0.0f);
    // Holding the new side, the turn runs its length and ends.
    for (int i = 0; i < 6; ++i) {
        // Six steps of 0.1 s outlast the 0.5 s turn. The side is still wanted at zero speed, which
        // picks the walk and not the idle.
        a.update(shapes, moving(0.0f, Side::Right), 0.0f, 0.0f, 0.1f);
    }
    EXPECT_EQ(a.action, ActionKind::Free);
    EXPECT_EQ(a.key, K::Walk);

    Animator b(shapes, Side::Right, 1.0f);
    // Here timed_turn is unset and the caller gives the length. Unlike a turn begun by update,
    // this one cannot be interrupted and does fade in.
    EXPECT_TRUE(b.turned(shapes, Side::Left, 0.4f));
    EXPECT_EQ(b.key, K::Turn);
    EXPECT_FALSE(b.interruptible);
    ASSERT_TRUE(b.blend.has_value());
    EXPECT_EQ(b.blend->duration, 0.12f); // a turn onto the other side
    b.update(shapes, rest, 0.0f, 0.0f, 0.45f);
    EXPECT_EQ(b.action, ActionKind::Free);
    EXPECT_EQ(b.key, K::Idle);
}

} // namespace
