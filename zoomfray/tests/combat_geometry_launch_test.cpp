/*
 * Checks what a launch does to a character's state. The velocity is replaced whether or not the
 * character is grounded, but only a grounded one is also moved, 1.5 along its body's up. The
 * points end at rest positions that depend on the transform, so the tests compute those after the
 * launch. The last test pins the axes that Frame::body takes from the rotor.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/launch.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
using zoomfray::combat::frame::Frame;
using zoomfray::side::Side;

void expect_near(Vector got, Vector want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// A character at (100, 50) whose feet ride edge 2 of object 1.
Character grounded(quadrel::rotor::Rotor rotor = {1.0f, 0.0f}) {
    Character c({100.0f, 50.0f}, vellum::Shapes{});
    c.state.movement.transform.rotor = rotor;
    // The contact state set here differs from what a launch must leave, so a step it skipped would
    // show. The touch normal stays (0, -1) for either rotor, which tells a lift along the body's
    // up from one along the normal.
    c.state.points[0] = PointState::Ground{1, 2, 0.5f, Side::Left};
    c.state.touch = Vector{0.0f, -1.0f};
    c.state.floor_touched = true;
    c.state.surface_class = 0;
    return c;
}

TEST(CombatLaunch, AirborneCharacterKeepsItsPlaceAndGetsTheVelocity) {
    Character c({100.0f, 50.0f}, vellum::Shapes{});
    c.state.points[1] = PointState::Free{{300.0f, 300.0f}}; // somewhere off its rest position
    c.state.sliding = true;
    zoomfray::combat::launch(c, {30.0f, -40.0f});
    EXPECT_EQ(c.state.movement.transform.position, (Vector{100.0f, 50.0f}));
    EXPECT_EQ(c.state.movement.movement.velocity, (Vector{30.0f, -40.0f}));
    EXPECT_FALSE(c.state.sliding);
    const auto rest = c.positions(c.stance_size());
    ASSERT_EQ(c.state.points.size(), rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(c.state.points[i], PointState{PointState::Free{rest[i]}}) << i;
    }
}

TEST(CombatLaunch, GroundedCharacterIsLiftedAlongItsBodyUp) {
    // Upright, and turned a quarter so that up is (1, 0).
    for (const quadrel::rotor::Rotor rotor :
         {quadrel::rotor::Rotor{1.0f, 0.0f}, quadrel::rotor::Rotor{0.0f, 1.0f}}) {
        Character c = grounded(rotor);
        // Rotor (1, 0) gives up (0, -1) and a lifted position of (100, 48.5); rotor (0, 1) gives
        // (1, 0) and (101.5, 50).
        const Vector up{rotor.b, -rotor.s};
        zoomfray::combat::launch(c, {0.0f, -200.0f});
        expect_near(c.state.movement.transform.position, Vector{100.0f, 50.0f} + up * 1.5f);
        EXPECT_FALSE(c.state.touch.has_value());
        EXPECT_FALSE(c.state.floor_touched);
        EXPECT_EQ(c.state.surface_class, 255);
        // Every point free at its rest position around the lifted body.
        const auto rest = c.positions(c.stance_size());
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const auto *free = c.state.points[i].free();
            ASSERT_NE(free, nullptr) << i;
            expect_near(free->position, rest[i]);
        }
    }
}

TEST(CombatLaunch, ZeroVelocityLeavesTheSlideAsItWas) {
    Character c = grounded();
    c.state.sliding = true;
    c.state.movement.movement.velocity = {50.0f, 0.0f};
    // A zero launch still lifts the body from 50 to 48.5 and wipes the old velocity; only the
    // sliding flag is spared.
    zoomfray::combat::launch(c, {0.0f, 0.0f});
    EXPECT_TRUE(c.state.sliding);
    EXPECT_EQ(c.state.movement.movement.velocity, (Vector{0.0f, 0.0f}));
    expect_near(c.state.movement.transform.position, {100.0f, 48.5f});
}

TEST(CombatLaunch, BodyFrameIsTheUnmirroredRotorAxes) {
    Character c({0.0f, 0.0f}, vellum::Shapes{});
    c.state.movement.transform.rotor = {0.6f, 0.8f};
    // A side is set so that a frame mirrored by it would fail the checks below.
    c.air_side = Side::Left;
    const Frame body = Frame::body(c);
    EXPECT_EQ(body.forward, (Vector{0.6f, 0.8f}));
    EXPECT_EQ(body.rise, (Vector{0.8f, -0.6f}));
    // Not normalised: a scaled rotor keeps its length.
    c.state.movement.transform.rotor = {2.0f, 0.0f};
    EXPECT_EQ(Frame::body(c).forward, (Vector{2.0f, 0.0f}));
}

} // namespace
