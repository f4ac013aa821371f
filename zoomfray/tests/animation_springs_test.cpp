/*
 * Checks what shapes a pose beyond plain sampling: rates and springs derived from point names,
 * spring steps that trail the motion, and turns from one side to the other. layout makes the
 * springs; step_springs advances them in place and adds their offsets to the pose, so their state
 * carries from call to call. For a turn the Animator plays the old side's animation forward and
 * then the new side's backward, provided both end in one pose, and otherwise stretches the current
 * side's over the whole action.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/animator_springs.hpp>

#include "animation_fixture.hpp"

namespace {

using quadrel::vector::Vector;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animation::MotionSample;
using zoomfray::character::animator::Animator;
using zoomfray::character::animator::ShapePoses;
using zoomfray::character::animator::Spring;
using zoomfray::side::Side;
namespace animator = zoomfray::character::animator;

TEST(AnimationRates, FeetAndHandsByCaseSensitiveSubstring) {
    struct Case {
        const char *name;
        float rate;
    };
    // A foot word gives 1.25, a hand word 1.1 and anything else 1. Foot words win when both occur,
    // as in hand_foot, and a match inside a longer word counts, as in handle.
    const Case cases[] = {
        {"left_foot", 1.25f}, {"Foot", 1.0f},   {"handle", 1.1f},    {"knee_r", 1.25f},
        {"legging", 1.25f},   {"boot", 1.25f},  {"shoe_tip", 1.25f}, {"sneaker", 1.25f},
        {"slipper", 1.25f},   {"paw_l", 1.25f}, {"elbow", 1.1f},     {"fist", 1.1f},
        {"cane_top", 1.1f},   {"cuff", 1.1f},   {"hip", 1.0f},       {"hand_foot", 1.25f},
        {"scarf_sec2", 1.0f}, {"", 1.0f},       {"HAND", 1.0f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(animator::point_rate(c.name), c.rate) << c.name;
    }
}

TEST(AnimationSprings, ChainOrderFromTheDigitsAfterSec) {
    // Only names containing "_sec" get a spring, so hip, left_foot and sec4 have none. Digits
    // right after it give the order; no digits, 0, or a number above 255 give 1, even one too long
    // for an integer type.
    const std::vector<std::string_view> names{"hip",           "scarf_sec2",   "scarf_sec",
                                              "scarf_sec0",    "scarf_sec300", "scarf_second",
                                              "tail_sec3_tip", "hand_sec255",  "a_sec007",
                                              "left_foot",     "sec4",         "x_sec99999999999999999999"};
    const auto out = animator::layout(names);
    ASSERT_EQ(out.rates.size(), names.size());
    // Rates cover the whole name list while springs cover part of it, so hand_sec255 has both a
    // hand rate and a spring.
    EXPECT_EQ(out.rates[7], 1.1f);
    EXPECT_EQ(out.rates[9], 1.25f);
    struct Expect {
        std::size_t point;
        float order;
    };
    const Expect expected[] = {{1, 2.0f}, {2, 1.0f},   {3, 1.0f}, {4, 1.0f}, {5, 1.0f},
                               {6, 3.0f}, {7, 255.0f}, {8, 7.0f}, {11, 1.0f}};
    // Springs keep the order of the names, and point is the index into that list, not into the
    // springs.
    ASSERT_EQ(out.springs.size(), std::size(expected));
    for (std::size_t i = 0; i < out.springs.size(); ++i) {
        EXPECT_EQ(out.springs[i].point, expected[i].point);
        EXPECT_EQ(out.springs[i].order, expected[i].order) << names[expected[i].point];
        EXPECT_EQ(out.springs[i].offset, (Vector{0.0f, 0.0f}));
        EXPECT_EQ(out.springs[i].velocity, (Vector{0.0f, 0.0f}));
    }
}

TEST(AnimationSprings, OneStepIntegratesWithAtMostAThirtiethOfASecond) {
    EXPECT_EQ(animator::spring_step(0.1f), 0.0333333f);
    EXPECT_EQ(animator::spring_step(0.01f), 0.01f);
    const float h = 0.0333333f;
    // All three start at rest, so the first velocity is just target × stiffness × h, with no
    // damping in it yet. Targets grow with the order while stiffness falls: 120, 80 and 60 for
    // orders 1, 2 and 3.
    std::vector<Spring> springs{Spring{0, {}, {}, 1.0f}, Spring{1, {}, {}, 2.0f}, Spring{5, {}, {}, 3.0f}};
    std::vector<Vector> pose{{10.0f, 10.0f}, {20.0f, 20.0f}};
    animator::step_springs(springs, 400.0f, -40.0f, 0.1f, pose);
    // Order 1: target (-3, 1) (clamp(-10, -3, 3), -(-40) · 0.025); stiffness 120.
    const Vector v1{-3.0f * 120.0f * h, 1.0f * 120.0f * h};
    EXPECT_EQ(springs[0].velocity, v1);
    // The offset uses the velocity just updated, not the old one: x goes from 0 to -12 per second,
    // then to -12 × h = -0.4, and pose[0].x from 10 to 9.6. The 0.1 s passed in counts only as h.
    EXPECT_EQ(springs[0].offset, v1 * h);
    // Order 2: target (-6, 2); stiffness 80.
    const Vector v2{-6.0f * 80.0f * h, 2.0f * 80.0f * h};
    EXPECT_EQ(springs[1].velocity, v2);
    EXPECT_EQ(pose[0], (Vector{10.0f, 10.0f} + v1 * h));
    EXPECT_EQ(pose[1], (Vector{20.0f, 20.0f} + v2 * h));
    // The third spring's point lies past the pose: it still moves, the pose stays two points long.
    EXPECT_NEAR(springs[2].velocity.x, -9.0f * 60.0f * h, 1e-4f);
    EXPECT_NEAR(springs[2].velocity.y, 3.0f * 60.0f * h, 1e-4f);
    EXPECT_EQ(pose.size(), 2u);
}

TEST(AnimationSprings, SettleOnTheirTargetsAgainstTheMotion) {
    std::vector<Spring> springs{Spring{0, {}, {}, 1.0f}, Spring{0, {}, {}, 2.0f}};
    // An empty pose is allowed: the springs advance without anything to add their offsets to.
    std::vector<Vector> pose;
    for (int i = 0; i < 600; ++i) {
        animator::step_springs(springs, 400.0f, 0.0f, 1.0f / 60.0f, pose);
    }
    EXPECT_NEAR(springs[0].offset.x, -3.0f, 1e-4f);
    EXPECT_NEAR(springs[1].offset.x, -6.0f, 1e-4f);
    EXPECT_NEAR(springs[0].offset.y, 0.0f, 1e-6f);
    // Goes on from the settled offsets, so the springs must also turn round. A speed of -50 gives
    // 50 × 0.025 = 1.25, inside the clamp of 3; 400 downwards is clamped to -3 and doubled by
    // order 2.
    for (int i = 0; i < 600; ++i) {
        animator::step_springs(springs, -50.0f, 400.0f, 1.0f / 60.0f, pose);
    }
    EXPECT_NEAR(springs[0].offset.x, 1.25f, 1e-4f);
    EXPECT_NEAR(springs[1].offset.y, -6.0f, 1e-4f);
}

// Turn animations over one point: right and left start apart and end in one pose. A third frame
// moves 1100 units in 0.5 s: a hard cut [0.25, 0.75) on both sides.
std::string turn_document(float left_end_offset) {
    // The cut moves at 1100 / 0.5 = 2200 units per second, above the limit of 2000, while the
    // first frames reach only 400 on the right and 800 on the left. left_end_offset shifts just
    // the left turn's last frame, which decides whether the two meet.
    return fmt::format(R"(# Points
a 0 0
top 0 -32
# Animations
## idle
### 0
duration 1
a 0 0
## turn_right
### 0
duration 0.25
a 0 0
### 1
duration 0.5
a 100 0
### 2
duration 0.25
a 1200 0
## turn_left
### 0
duration 0.25
a -100 0
### 1
duration 0.5
a 100 0
### 2
duration 0.25
a {} 0
)",
                       1200.0f + left_end_offset);
}

TEST(AnimationHalfTurn, TurnsMeetingInOnePoseWithinAThousandth) {
    EXPECT_TRUE(animator::has_half_turn(animation_fixture::document(turn_document(0.0f))));
    EXPECT_TRUE(animator::has_half_turn(animation_fixture::document(turn_document(0.0009f))));
    EXPECT_FALSE(animator::has_half_turn(animation_fixture::document(turn_document(0.002f))));
    // The bare turn does not stand in for the missing turn_left, so there is no half turn and no
    // cuts are listed.
    const auto without_left = animation_fixture::document(R"(# Points
a 0 0
# Animations
## turn_right
### 0
duration 0.3
a 1 0
## turn
### 0
duration 0.3
a 1 0
)");
    EXPECT_FALSE(animator::has_half_turn(without_left));
    EXPECT_TRUE(animator::turn_cuts(without_left).empty());

    const auto cuts = animator::turn_cuts(animation_fixture::document(turn_document(0.0f)));
    // Right cuts come before left ones, each with its side, because a turn uses both animations.
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0], (animator::TurnCut{Side::Right, 0.25f, 0.75f}));
    EXPECT_EQ(cuts[1], (animator::TurnCut{Side::Left, 0.25f, 0.75f}));
}

// An animator turning from right to left over a timed turn of `total`, sampled after `t`.
std::vector<Vector> turn_pose_at(const vellum::Shapes &shapes, float total, float t) {
    Animator a(shapes, Side::Right, 1.0f);
    // The turn must start before the blend is reset, or a blend begun by the turn would still mix
    // into the pose.
    a.turned(shapes, Side::Left, total);
    a.blend.reset(); // look at the sampled turn alone
    // One update carries the turn from 0 to t in a single step, so each sample comes from a fresh
    // animator.
    a.update(shapes, MotionSample::resting(), 0.0f, 0.0f, t);
    return a.display_pose;
}

TEST(AnimationHalfTurn, OldSideForwardThenNewSideBackward) {
    // T 0.5 and L 0.3: a document whose turns last 0.3 s, the right and left ones apart until 0.15.
    const auto shapes = animation_fixture::document(R"(# Points
a 0 0
# Animations
## turn_right
### 0
duration 0.15
a 0 0
### 1
duration 0.15
a 30 0
## turn_left
### 0
duration 0.15
a 60 0
### 1
duration 0.15
a 30 0
)");
    ASSERT_TRUE(animator::has_half_turn(shapes));
    const ShapePoses poses(shapes);
    struct Case {
        float t;
        Side sampled;
        float s;
    };
    // Each half of T lasts 0.25 s and covers all of L. At 0.1 the right turn is at 0.1 / 0.25 ×
    // 0.3 = 0.12; at 0.4 the left one has 0.1 s left to run backward, also 0.12. The midpoint
    // already belongs to the new side.
    const Case cases[] = {{0.1f, Side::Right, 0.12f}, {0.25f, Side::Left, 0.3f}, {0.4f, Side::Left, 0.12f}};
    for (const auto &c : cases) {
        const auto pose = turn_pose_at(shapes, 0.5f, c.t);
        const auto expected = poses.pose(c.sampled, AnimationKey::Turn, c.s);
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_NEAR(pose[0].x, expected[0].x, 1e-3f) << c.t;
    }
    // s = 0.12 is 0.8 of the first frame: smoothstep 0.896.
    EXPECT_NEAR(turn_pose_at(shapes, 0.5f, 0.1f)[0].x, 30.0f * 0.896f, 1e-3f);
    EXPECT_NEAR(turn_pose_at(shapes, 0.5f, 0.4f)[0].x, 60.0f - 30.0f * 0.896f, 1e-3f);
}

TEST(AnimationHalfTurn, TimesInsideAHardCutSnapToItsNearerEnd) {
    const auto shapes = animation_fixture::document(turn_document(0.0f));
    // T = 2: the first second runs the right turn (L = 1) at s = t.
    struct Case {
        float t;
        float x;
    };
    // Without the snap, 0.375 would be a quarter into frame 1 and blend to about 272, a pose in
    // mid-jump. A tie goes to the end of the cut.
    const Case cases[] = {
        {0.375f, 100.0f}, // snaps to 0.25, the start
        {0.5f, 1200.0f},  // halfway: to the end
        {0.25f, 100.0f},  // on the start: not inside, stays
        {0.74f, 1200.0f}, // near the end
        {0.125f, 50.0f},  // outside the cut: the blend of frames 0 and 1
    };
    for (const auto &c : cases) {
        const auto pose = turn_pose_at(shapes, 2.0f, c.t);
        ASSERT_FALSE(pose.empty());
        EXPECT_NEAR(pose[0].x, c.x, 1e-3f) << c.t;
    }
}

TEST(AnimationHalfTurn, WithoutAHalfTurnTheCurrentSideStretchesOverTheAction) {
    const auto shapes = animation_fixture::document(turn_document(0.002f));
    Animator a(shapes, Side::Right, 1.0f);
    ASSERT_FALSE(a.has_half_turn);
    // Both turns still contain a hard cut, but the list is filled only when there is a half turn.
    EXPECT_TRUE(a.turn_cuts.empty());
    // T = 2 over L = 1: at t = 0.25 the left turn is sampled at 0.125.
    const auto pose = turn_pose_at(shapes, 2.0f, 0.25f);
    // Halfway through its first frame the left turn is at x 0, while the right one would be at 50,
    // so the wrong side would show.
    EXPECT_NEAR(pose[0].x, ShapePoses(shapes).pose(Side::Left, AnimationKey::Turn, 0.125f)[0].x, 1e-3f);
}

} // namespace
