/*
 * Checks how an animation is chosen and sampled: documents written as text become shapes, a side
 * and key are resolved to a named animation, and a time in it becomes a list of point positions.
 * ShapePoses is checked beside the free functions because it answers by side and key and must
 * follow the same fallbacks. The last two tests need no document and pin the rules for cancelling
 * attacks, trail ghosts and the salto lag by number. Tests that read a document build their own,
 * so no state passes between them.
 */
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>

#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/animator_pose_source.hpp>

#include "animation_fixture.hpp"

namespace {

using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::AttackPhase;
using zoomfray::character::animator::AttackState;
using zoomfray::character::animator::ShapePoses;
using zoomfray::side::Side;
namespace animation = zoomfray::character::animation;

// Turns a missing animation into "-", so one string comparison covers both which name was found
// and that none was.
std::string found_name(const vellum::Shapes &shapes, Side side, AnimationKey key) {
    const auto found = animation::lookup(shapes, side, key);
    return found ? std::string(found->name) : "-";
}

// One point `a`; each animation is named with its frames' x positions.
constexpr std::string_view idle_only = R"(# Points
a 0 0
# Animations
## idle
### 0
duration 0.5
a 1 0
### 1
duration 0.5
a 2 0
)";

TEST(AnimationLookup, AnIdleOnlyDocumentAnswersEveryKeyButTurn) {
    const auto shapes = animation_fixture::document(idle_only);
    const ShapePoses poses(shapes);
    for (const auto key : animation::all_keys) {
        for (const auto side : {Side::Right, Side::Left}) {
            if (key == AnimationKey::Turn) {
                EXPECT_EQ(found_name(shapes, side, key), "-");
                // A key without an animation still gets usable answers: length 0, no cuts and the
                // document's base points.
                EXPECT_EQ(poses.length(side, key), 0.0f);
                EXPECT_TRUE(poses.hard_cuts(side, key).empty());
                EXPECT_EQ(poses.pose(side, key, 0.3f), shapes.base_points());
            } else {
                EXPECT_EQ(found_name(shapes, side, key), "idle") << animation::text_name(key);
                // Both idle frames last 0.5 s, so a length of 1 s shows that ShapePoses takes the
                // same fallback as lookup.
                EXPECT_EQ(poses.length(side, key), 1.0f);
            }
        }
    }
}

// Names are tried in this order: the key with its side, its one fallback with the same side, the
// bare key, idle with the side, bare idle. For Cross on the left that is cross_left, punch_left,
// cross, idle_left, idle. Turn stops after its own sided name, so neither a bare turn nor idle
// stands in for it.
TEST(AnimationLookup, FallbackChainTakesOneStepThenTheBareNameThenIdle) {
    struct Case {
        const char *animations; // names of one-frame animations in the document
        Side side;
        AnimationKey key;
        const char *expected;
    };
    // Rows set neighbours in that order against each other. With jump_right and layer_back both
    // present, the right side takes the sided fallback, while the left has no jump_left and takes
    // the bare name. The last row shows that case matters: Idle does not answer for idle.
    const Case cases[] = {
        {"punch_left idle", Side::Left, AnimationKey::Cross, "punch_left"},
        {"punch_left cross_left idle", Side::Left, AnimationKey::Cross, "cross_left"},
        {"cross idle_right idle", Side::Right, AnimationKey::Cross, "cross"},
        {"punch_left idle_right idle", Side::Right, AnimationKey::Cross, "idle_right"},
        {"punch_left idle", Side::Right, AnimationKey::Cross, "idle"},
        // The fallback's own fallback is not followed, nor its bare name.
        {"punch idle", Side::Right, AnimationKey::Cross, "idle"},
        {"jump_right layer_back idle", Side::Right, AnimationKey::LayerBack, "jump_right"},
        {"jump_right layer_back idle", Side::Left, AnimationKey::LayerBack, "layer_back"},
        {"launcher_left", Side::Left, AnimationKey::SpecialUp, "launcher_left"},
        {"turn idle_left idle", Side::Left, AnimationKey::Turn, "-"},
        {"turn_right idle", Side::Left, AnimationKey::Turn, "-"},
        {"turn_right", Side::Right, AnimationKey::Turn, "turn_right"},
        {"walk_right", Side::Right, AnimationKey::Run, "-"},
        {"Idle", Side::Right, AnimationKey::Idle, "-"},
    };
    for (const auto &c : cases) {
        std::string text = "# Points\na 0 0\n# Animations\n";
        std::string_view names = c.animations;
        while (!names.empty()) {
            // When no space is left, find gives npos and substr(0, npos) takes the whole rest as
            // the last name.
            const auto space = names.find(' ');
            text += fmt::format("## {}\n### 0\nduration 0.25\na 1 1\n", names.substr(0, space));
            // npos + 1 wraps to 0, so without the separate branch the last name would come back
            // whole and the loop would not end.
            names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
        }
        const auto shapes = animation_fixture::document(text);
        EXPECT_EQ(found_name(shapes, c.side, c.key), c.expected) << c.animations;
        // find must agree with lookup on whether anything matches. The expected name is wrapped in
        // a std::string because two char pointers would compare addresses, not text.
        EXPECT_EQ(animation::find(shapes, c.side, c.key) != nullptr, std::string(c.expected) != "-");
    }
}

// walk and jump hold the same frames, and y is -2 times x in both, so one expected x checks both
// coordinates. Point b is in no frame and keeps its base position. The durations of empty and
// broken sum to 0, the latter as 0.5 - 0.5.
constexpr std::string_view two_frames = R"(# Points
a 0 0
b 5 5
# Animations
## walk
### 0
duration 0.5
a 0 0
### 1
duration 0.5
a 10 -20
## jump
### 0
duration 0.5
a 0 0
### 1
duration 0.5
a 10 -20
## empty
### 0
duration 0
a 3 3
## broken
### 0
duration 0.5
a 3 3
### 1
duration -0.5
a 4 4
)";

TEST(AnimationSample, LoopsBlendBySmoothstepAndHeldAnimationsStopOnTheLastFrame) {
    const auto shapes = animation_fixture::document(two_frames);
    const auto &walk = shapes.animations.find("walk")->second;
    const auto &jump = shapes.animations.find("jump")->second;
    struct Case {
        const vellum::Animation *animation;
        bool hold;
        float time;
        float x;
    };
    // Smoothstep t²(3 - 2t) at 0.2 is 0.04 × 2.6 = 0.104. Time 0.1 is a fifth of frame 0 and gives
    // x 1.04; time 0.6 is a fifth of frame 1, already heading back to frame 0, and gives 8.96.
    const float smooth_02 = 0.2f * 0.2f * (3.0f - 2.0f * 0.2f);
    const Case cases[] = {
        {&walk, false, 0.75f, 5.0f},  // halfway from frame 1 back to frame 0
        {&walk, false, -0.25f, 5.0f}, // a negative time wraps into the loop
        {&walk, false, 1.75f, 5.0f},
        {&walk, false, 0.6f, 10.0f * (1.0f - smooth_02)},
        {&walk, false, 0.1f, 10.0f * smooth_02},
        {&walk, false, 0.0f, 0.0f},
        {&jump, true, 5.0f, 10.0f},  // past the end: the last frame exactly
        {&jump, true, 0.75f, 10.0f}, // the last frame holds through its own duration
        {&jump, true, -1.0f, 0.0f},  // before the start: the first frame
        {&jump, true, 0.25f, 5.0f},
    };
    for (const auto &c : cases) {
        const auto pose = animation::sample(shapes, *c.animation, c.time, c.hold);
        ASSERT_EQ(pose.size(), 2u);
        EXPECT_NEAR(pose[0].x, c.x, 1e-5f) << c.time << (c.hold ? " held" : " looping");
        EXPECT_NEAR(pose[0].y, -2.0f * c.x, 1e-5f) << c.time;
        EXPECT_EQ(pose[1], (quadrel::vector::Vector{5.0f, 5.0f}));
    }
    // Compared without tolerance: a held time past the end must give the last frame's own numbers,
    // not a blend that rounds close to them.
    const auto exact = animation::sample(shapes, jump, 5.0f, true);
    EXPECT_EQ(exact[0], (quadrel::vector::Vector{10.0f, -20.0f}));
}

TEST(AnimationSample, TimesThatAreNoNumberOrEndlessStillPickAFrame) {
    const auto shapes = animation_fixture::document(two_frames);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const char *name : {"walk", "jump"}) {
        const auto &animation = shapes.animations.find(name)->second;
        for (const bool hold : {false, true}) {
            for (const float time : {nan, inf, -inf, -1e30f, 1e30f, -0.0f}) {
                const auto pose = animation::sample(shapes, animation, time, hold);
                ASSERT_EQ(pose.size(), 2u);
                const float x = pose[0].x;
                // A NaN position fails all three comparisons, so a bad time leaking into the pose
                // is caught too. Which frame is picked stays open; x must only lie in the span
                // from 0 to 10.
                EXPECT_TRUE(x == 0.0f || x == 10.0f || (x > 0.0f && x < 10.0f))
                    << name << " " << time << " " << x;
            }
        }
    }
}

TEST(AnimationSample, AnimationsWithoutAPositiveLengthGiveTheRestPose) {
    const auto shapes = animation_fixture::document(two_frames);
    const vellum::Animation none;
    EXPECT_EQ(animation::sample(shapes, none, 0.3f, false), shapes.base_points());
    EXPECT_EQ(animation::animation_length(none), 0.0f);
    for (const char *name : {"empty", "broken"}) {
        const auto &animation = shapes.animations.find(name)->second;
        EXPECT_EQ(animation::sample(shapes, animation, 0.2f, false), shapes.base_points()) << name;
        // Holding makes no difference here: the answer is the base position, not the 3 or 4 of a
        // last frame.
        EXPECT_EQ(animation::sample(shapes, animation, 0.2f, true), shapes.base_points()) << name;
    }
}

TEST(AnimationHardCuts, MovesFasterThan2000UnitsPerSecondInFrameOrder) {
    const auto shapes = animation_fixture::document(R"(# Points
a 0 0
b 0 0
# Animations
## turn_right
### 0
duration 0.04
a 0 0
### 1
duration 0.05
a 100 0
### 2
duration 0.1
a 200 0
### 3
duration 0.02
a 200 0
b 0 50
### 4
duration 0.01
a 900 0
)");
    const ShapePoses poses(shapes);
    // 100 units in 0.04 s is 2500 per second; in 0.05 s exactly 2000, not a cut; 700 in 0.02 s is
    // one again; the last frame is not paired with the first.
    const auto cuts = poses.hard_cuts(Side::Right, AnimationKey::Turn);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0], (animation::Cut{0.0f, 0.04f}));
    // The start sums the durations before frame 3, 0.04 + 0.05 + 0.1, and the end adds its own
    // 0.02. Frame 2 gives no cut: b moves 50 units in 0.1 s, only 500 per second.
    EXPECT_NEAR(cuts[1].start, 0.19f, 1e-6f);
    EXPECT_NEAR(cuts[1].end, 0.21f, 1e-6f);
    // Only turn_right exists and Turn has no fallback, so the left side has no animation to cut.
    EXPECT_TRUE(poses.hard_cuts(Side::Left, AnimationKey::Turn).empty());
}

// With no attack running the wanted key passes through unchanged. During an attack only Rush gets
// through, and only after the windup.
TEST(AnimationRules, RushCancelsOnlyPastAnotherAttacksWindup) {
    const auto punch = [](float time, AttackPhase phase) {
        return AttackState{time, AnimationKey::Punch, phase, Side::Right};
    };
    EXPECT_EQ(animation::rush_cancels(std::nullopt, AnimationKey::Kick), AnimationKey::Kick);
    EXPECT_EQ(animation::rush_cancels(std::nullopt, AnimationKey::Walk), AnimationKey::Walk);
    EXPECT_EQ(animation::rush_cancels(punch(0.05f, AttackPhase::Windup), AnimationKey::Rush), std::nullopt);
    EXPECT_EQ(animation::rush_cancels(punch(0.1f, AttackPhase::Active), AnimationKey::Rush),
              AnimationKey::Rush);
    EXPECT_EQ(animation::rush_cancels(punch(0.2f, AttackPhase::Recovery), AnimationKey::Rush),
              AnimationKey::Rush);
    EXPECT_EQ(animation::rush_cancels(punch(0.1f, AttackPhase::Active), AnimationKey::Kick), std::nullopt);
    // The phase alone would let this through; it is refused because the running attack is itself a
    // Rush.
    const AttackState rush{0.2f, AnimationKey::Rush, AttackPhase::Active, Side::Left};
    EXPECT_EQ(animation::rush_cancels(rush, AnimationKey::Rush), std::nullopt);
}

TEST(AnimationRules, TrailGhostsAndSaltoTilt) {
    // Ghost i lies 0.05 × i / 7 s back. Its opacity is 0.2 × sin²(i × pi / 7) times the smoothstep
    // of (speed - 64) / 192, which is full at 256 and clamped above.
    const auto ghost = animation::trail_ghost(3, 256.0f);
    ASSERT_TRUE(ghost.has_value());
    EXPECT_NEAR(ghost->time_offset, -0.0214286f, 1e-6f);
    const double s = std::sin(3.0 * std::numbers::pi / 7.0);
    EXPECT_NEAR(ghost->opacity, 0.2 * s * s, 1e-6);
    EXPECT_NEAR(ghost->opacity, 0.1901f, 1e-4f);
    // Half the opacity factor at speed 160 (t = 0.5, smoothstep 0.5).
    EXPECT_NEAR(animation::trail_ghost(3, 160.0f)->opacity, 0.1 * s * s, 1e-6);
    EXPECT_EQ(animation::trail_ghost(3, 1000.0f)->opacity, ghost->opacity);
    // Ghosts run from 1 to 6. Outside that, at speed 64 where the factor is 0, or for a NaN speed,
    // the result is empty rather than a ghost with opacity 0.
    EXPECT_FALSE(animation::trail_ghost(7, 300.0f).has_value());
    EXPECT_FALSE(animation::trail_ghost(0, 300.0f).has_value());
    EXPECT_FALSE(animation::trail_ghost(3, 64.0f).has_value());
    EXPECT_FALSE(animation::trail_ghost(3, std::numeric_limits<float>::quiet_NaN()).has_value());
    EXPECT_NEAR(animation::trail_ghost(6, 300.0f)->time_offset, -0.05f * 6.0f / 7.0f, 1e-7f);

    // The lag is the first argument times p minus the smoothstep of (p - 0.35) / 0.65, with p
    // clamped to 0..1. Up to 0.35 it grows straight with p, as in 2 × 0.2 = 0.4; at 1 both terms
    // are 1 and it closes to 0.
    EXPECT_NEAR(animation::salto_lag(1.0f, 0.35f), 0.35f, 1e-6f);
    EXPECT_NEAR(animation::salto_lag(1.0f, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(animation::salto_lag(1.0f, 2.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(animation::salto_lag(2.0f, 0.2f), 0.4f, 1e-6f);
    EXPECT_NEAR(animation::salto_lag(1.0f, -1.0f), 0.0f, 1e-6f);
    // c is about 0.4615 and its smoothstep 0.4424, so the lag is -(0.65 - 0.4424), about -0.2076,
    // with the sign of the first argument.
    const float c = 0.3f / 0.65f;
    EXPECT_NEAR(animation::salto_lag(-1.0f, 0.65f), -(0.65f - c * c * (3.0f - 2.0f * c)), 1e-6f);
}

} // namespace
