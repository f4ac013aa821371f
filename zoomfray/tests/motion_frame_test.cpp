// What the motion sounds read of a character: its axes, speed, contacts, dash, kick, jump and stun.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zoomfray/audio/motion.hpp>
#include <zoomfray/character/animation_key.hpp>

#include "character_movement_fixture.hpp"

namespace {

using movement_fixture::Character;
using movement_fixture::Driver;
using zoomfray::audio::motion::Frame;
using zoomfray::character::MovementMode;
using zoomfray::character::state::PointState;
using zoomfray::input::Action;

// The upright case compares this with the frame's own dt by exact equality, so the step has to
// pass through Frame::of unchanged.
constexpr float dt = 1.0f / 60.0f;

// Clearing the points gives each case a character that touches nothing, which is why the upright
// case can expect grounded to be false. Cases about contact assign their own points afterwards.
Character fresh() {
    Character c({0.0f, 0.0f}, vellum::Shapes{});
    c.state.points.clear();
    return c;
}

TEST(MotionFrame, ReadsTheCharactersState) {
    // One row of the table: set changes a fresh character, and check looks at the frame read from
    // it. Fields a row does not check are free to differ.
    struct Case {
        std::string name;
        std::function<void(Character &)> set;
        std::function<void(const Frame &)> check;
    };
    const std::vector<Case> cases = {
        {"upright", [](Character &) {},
         [](const Frame &f) {
             EXPECT_EQ(f.up.x, 0.0f);
             // Up is negative y here, so a character with no rotation has the up axis (0, -1).
             EXPECT_EQ(f.up.y, -1.0f);
             EXPECT_EQ(f.dash, 0);
             // 255 means that no jump began in this step. Zero cannot serve for that, because a
             // plain ground jump reports strength 0.
             EXPECT_EQ(f.jump_strength, 255);
             EXPECT_FALSE(f.grounded);
             EXPECT_FALSE(f.stunned);
             EXPECT_FALSE(f.kicking);
             EXPECT_FALSE(f.pushing_off);
             // This follows bit 64 of the abilities: the salto case clears that bit alone, 255 &
             // ~64 = 191, and expects false.
             EXPECT_TRUE(f.spin_ability);
             EXPECT_EQ(f.dt, dt);
         }},
        {"quarter turn",
         [](Character &c) {
             // The rotor holds cosine and sine, so (0, 1) is a quarter turn. It takes the up axis
             // (0, -1) to (1, 0).
             c.state.movement.transform.rotor = {0.0f, 1.0f};
         },
         [](const Frame &f) {
             EXPECT_EQ(f.up.x, 1.0f);
             EXPECT_EQ(f.up.y, 0.0f);
         }},
        {"rise and speed",
         [](Character &c) {
             // A 3-4-5 triangle keeps the speed exact at 5. Rise is the negated y velocity, so -4
             // reads as 4.
             c.state.movement.movement.velocity = {3.0f, -4.0f};
         },
         [](const Frame &f) {
             EXPECT_EQ(f.rise, 4.0f);
             EXPECT_EQ(f.speed, 5.0f);
             EXPECT_EQ(f.velocity.x, 3.0f);
         }},
        {"first point free",
         [](Character &c) {
             // The first point alone decides: a ground contact in second place does not make the
             // character grounded.
             c.state.points = {PointState::Free{}, PointState::Ground{}};
         },
         [](const Frame &f) { EXPECT_FALSE(f.grounded); }},
        {"first point on ground",
         [](Character &c) {
             c.state.points = {PointState::Ground{}, PointState::Free{}};
         },
         [](const Frame &f) { EXPECT_TRUE(f.grounded); }},
        {"active dash", [](Character &c) { c.state.dash.active = true; },
         [](const Frame &f) { EXPECT_EQ(f.dash, 1); }},
        {"active dash over a wave",
         [](Character &c) {
             // The wave by itself would read as 2, as the next case shows. With both set, the
             // active dash wins and the frame reads 1.
             c.state.dash.active = true;
             c.wave = zoomfray::character::wave::Wave{{100.0f, 0.0f}, 100.0f, 0.1f, 0.0f};
         },
         [](const Frame &f) { EXPECT_EQ(f.dash, 1); }},
        {"ground dash within its limit",
         [](Character &c) {
             // The third wave value decides here: 0.39 still counts as a ground dash, while 0.4 in
             // the next case does not, so the limit itself is already outside.
             c.wave = zoomfray::character::wave::Wave{{100.0f, 0.0f}, 100.0f, 0.39f, 0.0f};
         },
         [](const Frame &f) { EXPECT_EQ(f.dash, 2); }},
        {"ground dash past its limit",
         [](Character &c) {
             c.wave = zoomfray::character::wave::Wave{{100.0f, 0.0f}, 100.0f, 0.4f, 0.0f};
         },
         [](const Frame &f) { EXPECT_EQ(f.dash, 0); }},
        {"crouch jump in the last step",
         [](Character &c) {
             // The kind is reported because the jumped flag is set with it. A kind left over from
             // an earlier jump, without the flag, reads as 255.
             c.state.jumped = true;
             c.jump_kind = 1;
         },
         [](const Frame &f) { EXPECT_EQ(f.jump_strength, 1); }},
        {"an old jump kind alone", [](Character &c) { c.jump_kind = 2; },
         [](const Frame &f) { EXPECT_EQ(f.jump_strength, 255); }},
        {"hurt flag alone",
         [](Character &c) {
             // Stun is set to zero so that the Hurt animation is the sole reason for the result.
             // The next case does the reverse, so either one is enough.
             c.animator.play(c.shapes, c.animator.side, zoomfray::character::animation::AnimationKey::Hurt);
             c.state.stun = 0.0f;
         },
         [](const Frame &f) { EXPECT_TRUE(f.stunned); }},
        {"stun alone", [](Character &c) { c.state.stun = 0.1f; },
         [](const Frame &f) { EXPECT_TRUE(f.stunned); }},
        {"holding still", [](Character &c) { c.state.movement.hold = 0.2f; },
         [](const Frame &f) { EXPECT_TRUE(f.kicking); }},
        {"flip off a surface",
         [](Character &c) {
             c.surface_flip = zoomfray::character::SurfaceFlip{0, {}, {0.0f, -1.0f}, 0.05f};
         },
         [](const Frame &f) { EXPECT_TRUE(f.pushing_off); }},
        {"no salto", [](Character &c) { c.abilities = 255 & ~64; },
         [](const Frame &f) { EXPECT_FALSE(f.spin_ability); }},
        {"counts, modes and layer",
         [](Character &c) {
             c.state.jumps_used = 2;
             c.state.layer = 1;
             c.state.sliding = true;
             // The frame carries modes as plain numbers, WallJump as 8 and Brake as 2. The sound
             // tests write those numbers directly, so renumbering the enum breaks both.
             c.mode = MovementMode::WallJump;
             c.last_mode = MovementMode::Brake;
         },
         [](const Frame &f) {
             EXPECT_EQ(f.jumps, 2u);
             EXPECT_EQ(f.layer, 1);
             EXPECT_TRUE(f.sliding);
             EXPECT_EQ(f.mode, 8);
             EXPECT_EQ(f.last_mode, 2);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new character for every row keeps one row's changes out of the next.
        Character c = fresh();
        k.set(c);
        k.check(Frame::of(c, dt));
    }
}

// A ground jump shows for the one step that started it; the previous mode trails by a step.
TEST(MotionFrame, AGroundJumpShowsForOneStep) {
    const auto world = movement_fixture::flat_world();
    Character c = movement_fixture::settled(world);
    ASSERT_TRUE(Frame::of(c, dt).grounded);
    EXPECT_EQ(Frame::of(c, dt).jump_strength, 255);
    Driver d{c, world};
    d.hold(movement_fixture::mask({Action::Right}), 30);
    // Taken before the jump, because the last check compares the trailing mode with the one that
    // was running at this point.
    const auto running = c.mode;
    d.step(movement_fixture::mask({Action::Right, Action::Jump}));
    const Frame jumped = Frame::of(c, dt);
    EXPECT_EQ(jumped.jump_strength, 0);
    EXPECT_GT(jumped.rise, 200.0f);
    // Jump is still held here, so the return to 255 shows that holding the button does not count
    // as a second jump.
    d.step(movement_fixture::mask({Action::Right, Action::Jump}));
    const Frame after = Frame::of(c, dt);
    EXPECT_EQ(after.jump_strength, 255);
    EXPECT_FALSE(after.grounded);
    // The jump step kept the running mode, so the step after it left that mode.
    EXPECT_EQ(after.last_mode, static_cast<std::uint8_t>(running));
    EXPECT_NE(after.mode, after.last_mode);
}

} // namespace
