/*
 * Pins the byte values, names and rules of sides, animation keys and movement modes, and the
 * motion sample made from each mode. The larger tests keep a table with one row per case and loop
 * over it, comparing the functions with the row. A failure here means that a number, a name or a
 * rule has moved, which matters wherever one is stored or matched by text.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animation_motion.hpp>
#include <zoomfray/character/movement_mode.hpp>
#include <zoomfray/side.hpp>

namespace {

using zoomfray::character::MovementMode;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animation::MotionSample;
using zoomfray::side::Side;
namespace animation = zoomfray::character::animation;

TEST(AnimationSide, BytesWordsAndFlip) {
    EXPECT_EQ(static_cast<std::uint8_t>(Side::Right), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(Side::Left), 1);
    EXPECT_EQ(zoomfray::side::word(Side::Right), "right");
    EXPECT_EQ(zoomfray::side::word(Side::Left), "left");
    EXPECT_EQ(zoomfray::side::flip(Side::Right), Side::Left);
    EXPECT_EQ(zoomfray::side::flip(Side::Left), Side::Right);
    // The flag and the byte agree: true and Left are both 1.
    EXPECT_EQ(zoomfray::side::from_left(true), Side::Left);
    EXPECT_EQ(zoomfray::side::from_left(false), Side::Right);
}

TEST(AnimationKeys, EveryKeyWithItsNumberNamePlayAndFallback) {
    struct Row {
        AnimationKey key;
        std::uint8_t number;
        const char *name;
        bool holds;
        std::optional<AnimationKey> fallback;
    };
    using K = AnimationKey;
    // The rows must stay in the order of their numbers, because the loop compares row i with
    // all_keys[i]. The keys that do not hold their last frame are idle, walk, run, brake, crouch,
    // slide, wall_slide and fall. A fallback is a single step: none of the keys used as one has a
    // fallback of its own.
    const Row rows[] = {
        {K::Punch, 0, "punch", true, std::nullopt},
        {K::Kick, 1, "kick", true, std::nullopt},
        {K::Launcher, 2, "launcher", true, std::nullopt},
        {K::Aerial, 3, "aerial", true, std::nullopt},
        {K::Rush, 4, "rush", true, std::nullopt},
        {K::Cross, 5, "cross", true, K::Punch},
        {K::Finisher, 6, "finisher", true, K::Kick},
        {K::Spike, 7, "spike", true, K::Aerial},
        {K::Special, 8, "special", true, K::Punch},
        {K::SpecialSide, 9, "special_side", true, K::Rush},
        {K::SpecialUp, 10, "special_up", true, K::Launcher},
        {K::SpecialDown, 11, "special_down", true, K::Aerial},
        {K::Idle, 12, "idle", false, std::nullopt},
        {K::IdleLook, 13, "idle_look", true, std::nullopt},
        {K::IdleStretch, 14, "idle_stretch", true, std::nullopt},
        {K::Walk, 15, "walk", false, std::nullopt},
        {K::Run, 16, "run", false, std::nullopt},
        {K::Brake, 17, "brake", false, std::nullopt},
        {K::Turn, 18, "turn", true, std::nullopt},
        {K::Crouch, 19, "crouch", false, std::nullopt},
        {K::Slide, 20, "slide", false, std::nullopt},
        {K::WallSlide, 21, "wall_slide", false, std::nullopt},
        {K::Jump, 22, "jump", true, std::nullopt},
        {K::Fall, 23, "fall", false, std::nullopt},
        {K::Land, 24, "land", true, std::nullopt},
        {K::WallJump, 25, "wall_jump", true, std::nullopt},
        {K::Dash, 26, "dash", true, std::nullopt},
        {K::Hurt, 27, "hurt", true, std::nullopt},
        {K::Win, 28, "win", true, std::nullopt},
        {K::Transform, 29, "transform", true, std::nullopt},
        {K::Salto, 30, "salto", true, K::Jump},
        {K::LayerBack, 31, "layer_back", true, K::Jump},
        {K::LayerFront, 32, "layer_front", true, K::Jump},
    };
    // Stops the test if a key was added without a row, and keeps the index into all_keys within
    // range.
    ASSERT_EQ(std::size(rows), animation::key_count);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto &row = rows[i];
        EXPECT_EQ(static_cast<std::uint8_t>(row.key), row.number);
        EXPECT_EQ(animation::all_keys[i], row.key);
        EXPECT_EQ(animation::text_name(row.key), row.name);
        EXPECT_EQ(animation::holds_last_frame(row.key), row.holds) << row.name;
        EXPECT_EQ(animation::fallback(row.key), row.fallback) << row.name;
        // Attacks are the first twelve numbers, from punch at 0 to special_down at 11, so a key
        // inserted among them would shift this limit.
        EXPECT_EQ(animation::is_attack(row.key), row.number < 12) << row.name;
        EXPECT_EQ(animation::key_of(row.name), row.key);
    }
    EXPECT_EQ(animation::name(K::Turn, Side::Left), "turn_left");
    EXPECT_EQ(animation::name(K::SpecialUp, Side::Right), "special_up_right");
    // The names with a side work one way only: name builds them, but key_of knows just the plain
    // name, here "turn".
    EXPECT_EQ(animation::key_of("turn_left"), std::nullopt);
}

TEST(AnimationMotion, SampleOfEachMovementMode) {
    struct Row {
        MovementMode mode;
        bool left;
        float speed;
        float expected_speed;
        float vertical;
        std::optional<Side> wanted;
        bool grounded;
        bool crouching;
    };
    using M = MovementMode;
    // The left flag alone gives the sign of the result: a run to the right at -120 becomes 120.
    // Brake and Slide are raised to at least 65, so 30 becomes 65 and 10 to the left becomes -65,
    // while 200 keeps its size. Run wants the side it moves to and Brake the opposite one. The
    // remaining modes drop the speed to zero, and those in the air report only up or down.
    const Row rows[] = {
        {M::Stand, false, 50.0f, 0.0f, 0.0f, std::nullopt, true, false},
        {M::Uncrouch, true, 50.0f, 0.0f, 0.0f, std::nullopt, true, false},
        {M::Land, false, -50.0f, 0.0f, 0.0f, std::nullopt, true, false},
        {M::Run, false, -120.0f, 120.0f, 0.0f, Side::Right, true, false},
        {M::Run, true, 120.0f, -120.0f, 0.0f, Side::Left, true, false},
        {M::Brake, false, 30.0f, 65.0f, 0.0f, Side::Left, true, false},
        {M::Brake, true, 200.0f, -200.0f, 0.0f, Side::Right, true, false},
        {M::Crouch, true, 80.0f, 0.0f, 0.0f, std::nullopt, true, true},
        {M::Slide, true, 10.0f, -65.0f, 0.0f, std::nullopt, true, true},
        {M::Slide, false, -300.0f, 300.0f, 0.0f, std::nullopt, true, true},
        {M::Rise, false, 300.0f, 0.0f, 1.0f, std::nullopt, false, false},
        {M::WallJump, true, 300.0f, 0.0f, 1.0f, std::nullopt, false, false},
        {M::Fall, false, 300.0f, 0.0f, -1.0f, std::nullopt, false, false},
    };
    for (const auto &row : rows) {
        // The dash flag must pass through in every mode without changing any other field, so each
        // row is checked with both values.
        for (const bool dashing : {false, true}) {
            const auto sample = MotionSample::from_motion(row.mode, row.left, row.speed, dashing);
            const auto where = static_cast<int>(row.mode);
            EXPECT_EQ(sample.speed, row.expected_speed) << where;
            EXPECT_EQ(sample.vertical, row.vertical) << where;
            EXPECT_EQ(sample.wanted_side, row.wanted) << where;
            EXPECT_EQ(sample.wall_side, std::nullopt) << where;
            EXPECT_EQ(sample.grounded, row.grounded) << where;
            EXPECT_EQ(sample.crouching, row.crouching) << where;
            EXPECT_EQ(sample.dashing, dashing) << where;
        }
    }
    // The lower limit of 65 must let NaN through instead of replacing it. With std::max that hangs
    // on the order of the arguments, since a comparison with NaN is false and the first argument
    // is returned.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(MotionSample::from_motion(M::Brake, false, nan, false).speed));
    EXPECT_TRUE(std::isnan(MotionSample::from_motion(M::Slide, true, nan, false).speed));
    // Resting is the same sample as standing still.
    EXPECT_EQ(MotionSample::resting(), MotionSample::from_motion(M::Stand, false, 0.0f, false));
}

TEST(AnimationMotion, ModeBytesAreFixed) {
    using M = MovementMode;
    // The position in this list is the expected byte, from Stand at 0 to Land at 9. Reordering the
    // modes would change bytes already in use, so the list must not simply be rearranged to follow
    // them.
    const M modes[] = {M::Stand, M::Run,  M::Brake, M::Crouch,   M::Uncrouch,
                       M::Slide, M::Rise, M::Fall,  M::WallJump, M::Land};
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(modes[i]), i);
    }
}

} // namespace
