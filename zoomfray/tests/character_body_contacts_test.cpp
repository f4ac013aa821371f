// Contact bookkeeping of a body's movement state: holds, impacts, contacts, walls, rebounds, landings.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <zoomfray/character/state.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::state::LandingRule;
using zoomfray::character::state::MovementState;
using zoomfray::character::state::SurfaceHit;

// Drives a body's movement state directly, without a world, to pin down how it reacts to surfaces.
// Velocities point down for positive y, and a surface is given by the normal that faces the body,
// so a negative dot product means moving in. Hits are recorded first as impacts or contacts;
// rebounds, wall absorption and landings then rewrite the velocity. A hold delays movement, and
// the time left over in the step that ends it is still used.
MovementState moving(Vector velocity) {
    MovementState m;
    m.movement.velocity = velocity;
    return m;
}

TEST(MovementState, HoldKeepsTheBodyStillThenMovesOverTheOvershootOnly) {
    MovementState m;
    m.hold = 0.04f;
    m.resume_velocity = Vector{600, 0};
    m.movement.angular_rate.xy = 10.0f;
    // Starting from 0 lets the test measure how far the age has run; it advances by the full step
    // even while the body is held.
    m.wall_peak_age = 0.0f;
    const float dt = 1.0f / 60.0f;
    m.update_transform(dt);
    EXPECT_NEAR(m.hold, 0.0233f, 1e-4f);
    EXPECT_EQ(m.transform.position, (Vector{0, 0}));
    m.update_transform(dt);
    EXPECT_NEAR(m.hold, 0.0067f, 1e-4f);
    EXPECT_EQ(m.transform.position, (Vector{0, 0}));
    EXPECT_TRUE(m.resume_velocity.has_value());
    m.update_transform(dt);
    // 0.0067 s of hold remain out of a 0.0167 s step, so the body moves and turns for the last
    // 0.01 s.
    EXPECT_EQ(m.hold, 0.0f);
    EXPECT_FALSE(m.resume_velocity.has_value());
    EXPECT_EQ(m.movement.velocity, (Vector{600, 0}));
    EXPECT_NEAR(m.transform.position.x, 6.0f, 1e-3f); // 600 × 0.01 s
    // The rotor holds the cosine and sine of the full angle: 10 rad/s over 0.01 s is 0.1 rad.
    EXPECT_NEAR(std::atan2(m.transform.rotor.b, m.transform.rotor.s), 0.1f, 1e-4f);
    EXPECT_NEAR(m.wall_peak_age, 3 * dt, 1e-6f);
    // A moving body keeps its own velocity when the hold ends.
    MovementState n = moving({0, 30});
    n.hold = 0.01f;
    n.resume_velocity = Vector{600, 0};
    // The hold ends within this one step, and the stored velocity is discarded, not added.
    n.update_transform(dt);
    EXPECT_EQ(n.movement.velocity, (Vector{0, 30}));
    EXPECT_FALSE(n.resume_velocity.has_value());
}

TEST(MovementState, UnheldTransformTurnsAndMoves) {
    MovementState m = moving({10, -20});
    m.movement.angular_rate.xy = std::numbers::pi_v<float> / 2;
    m.update_transform(1.0f);
    // The turn does not bend the path: the position follows the velocity in world axes.
    EXPECT_EQ(m.transform.position, (Vector{10, -20}));
    EXPECT_NEAR(m.transform.rotor.s, 0.0f, 1e-6f);
    EXPECT_NEAR(m.transform.rotor.b, 1.0f, 1e-6f);
}

TEST(MovementState, ImpactsAndContactsOnlyWhenMovingIn) {
    const Vector up{0, -1};
    MovementState m = moving({0, 50});
    EXPECT_EQ(m.note_impact({0, 1}), 50.0f); // moving away
    EXPECT_FALSE(m.impact.has_value());
    // The speed into a surface is negative for a body that leaves it, and nothing is recorded.
    EXPECT_EQ(m.note_contact({0, 1}), -50.0f);
    EXPECT_FALSE(m.contact.has_value());
    EXPECT_EQ(m.note_impact(up), 50.0f);
    EXPECT_EQ(m.impact, (SurfaceHit{up, 50, 0}));
    EXPECT_TRUE(m.velocity_into(up));
    EXPECT_FALSE(m.velocity_into({0, 1}));

    // 50 then 30 keeps the first; 30 then 50 takes the second.
    m.note_contact(up);
    m.movement.velocity = {0, 30};
    m.note_contact(up);
    // The contact keeps the fastest approach, whichever order the hits come in.
    EXPECT_EQ(m.contact->speed, 50.0f);
    MovementState k = moving({0, 30});
    k.note_contact(up);
    k.movement.velocity = {0, 50};
    k.note_contact(up);
    EXPECT_EQ(k.contact->speed, 50.0f);
}

TEST(MovementState, ReboundsOffSurfacesFacingUpWithinTheImpactLimit) {
    const MovementState m;
    struct Case {
        float degrees; // normal turned from the body's up
        bool rebounds;
    };
    for (const Case c :
         {Case{0, true}, Case{48, true}, Case{49.5f, false}, Case{90, false}, Case{180, false}}) {
        // Turns the up direction by the angle: 0 gives a floor normal (0, -1), 90 a wall normal
        // (1, 0) and 180 a ceiling normal (0, 1). The limit lies between 48 and 49.5 degrees.
        const float a = c.degrees * std::numbers::pi_v<float> / 180.0f;
        EXPECT_EQ(m.rebounds_off({std::sin(a), -std::cos(a)}), c.rebounds) << c.degrees;
    }
}

TEST(MovementState, WallPeakKeepsTheHardestApproachOfAQuarterSecond) {
    const Vector wall{-1, 0};
    MovementState m = moving({100, 5});
    // The second argument is the velocity along the normal, (100, 5) · (-1, 0) = -100. Exactly
    // that part is removed, and the slide of 5 along the wall remains.
    m.absorb_wall_inward(wall, -100);
    EXPECT_EQ(m.movement.velocity, (Vector{0, 5}));
    EXPECT_EQ(m.wall_peak, 100.0f);
    EXPECT_EQ(m.contact->speed, 100.0f);
    m.movement.velocity = {50, 5};
    m.wall_peak_age = 0.2f;
    // At age 0.2 s the earlier peak still counts, so the weaker hit changes neither the peak nor
    // its age.
    m.absorb_wall_inward(wall, -50);
    EXPECT_EQ(m.wall_peak, 100.0f);
    EXPECT_EQ(m.wall_peak_age, 0.2f);
    m.movement.velocity = {50, 5};
    // Past 0.25 s the old peak has expired, so even a weaker hit replaces it and restarts the age.
    m.wall_peak_age = 0.26f;
    m.absorb_wall_inward(wall, -50);
    EXPECT_EQ(m.wall_peak, 50.0f);
    EXPECT_EQ(m.wall_peak_age, 0.0f);
}

TEST(MovementState, ReboundNeedsTheMinimumApproach) {
    const Vector up{0, -1};
    MovementState m = moving({7, 99});
    m.impact = SurfaceHit{up, 99, 0};
    EXPECT_FALSE(m.rebound_from(up, 0.5f, 100));
    EXPECT_EQ(m.movement.velocity, (Vector{7, 99}));
    EXPECT_FALSE(m.rebounded);
    // The recorded impact still says 99, so it is the current velocity that reaches the minimum.
    // The normal part 100 comes back as -50, and the 7 along the surface is kept.
    m.movement.velocity = {7, 100};
    EXPECT_TRUE(m.rebound_from(up, 0.5f, 100));
    EXPECT_EQ(m.movement.velocity, (Vector{7, -50}));
    EXPECT_TRUE(m.rebounded);
    EXPECT_EQ(m.rebound_normal, up);
    EXPECT_FALSE(m.impact.has_value());
}

TEST(MovementState, LandAlongCarriesTheVelocityOntoTheSurface) {
    // The cases show what the fields do: the first forces a direction when it is not 0, the second
    // is the sign used without gravity, the third is the least approach speed, and the last scales
    // the result.
    const LandingRule rule{0, 1, 192, 1024, 1};
    const Vector gravity{0, 256};
    const Vector right_wall{-1, 0}; // the wall to the right of an upright body
    struct Case {
        const char *name;
        Vector velocity;
        Vector tangent, normal, front, gravity;
        LandingRule rule;
        Vector expected;
    };
    const Case cases[] = {
        // Head-on into a wall: up the wall at min(|v|, max(min_speed, 0)).
        {"head-on", {300, 0}, {0, 1}, right_wall, {1, 0}, gravity, rule, {0, -300}},
        {"head-on, slow factor",
         {300, 0},
         {0, 1},
         right_wall,
         {1, 0},
         gravity,
         {0, 1, 192, 1024, 0.5f},
         {0, -150}},
        // |vt| = 8 still takes the gravity rule; 9 the sign of vt.
        {"vt 8", {300, 8}, {0, 1}, right_wall, {1, 0}, gravity, rule, {0, -std::hypot(300.0f, 8.0f)}},
        {"vt 9", {300, 9}, {0, 1}, right_wall, {1, 0}, gravity, rule, {0, std::hypot(300.0f, 9.0f)}},
        // A wall the body faces away from, a ceiling, a slow approach: nothing.
        {"back to the wall", {300, 0}, {0, 1}, right_wall, {-1, 0}, gravity, rule, {300, 0}},
        {"ceiling", {0, -300}, {1, 0}, {0, 1}, {1, 0}, gravity, rule, {0, -300}},
        {"slow", {191, 0}, {0, 1}, right_wall, {1, 0}, gravity, rule, {191, 0}},
        // A floor: along the motion, at least min_speed capped by |v|.
        {"floor", {200, 400}, {-1, 0}, {0, -1}, {1, 0}, gravity, rule, {std::hypot(200.0f, 400.0f), 0}},
        {"floor, forced back",
         {200, 400},
         {1, 0},
         {0, -1},
         {1, 0},
         gravity,
         {-1, 1, 192, 1024, 1},
         {-std::hypot(200.0f, 400.0f), 0}},
        // Without gravity a head-on hit takes the fallback sign.
        {"no gravity", {300, 0}, {0, 1}, right_wall, {1, 0}, {0, 0}, {0, -1, 192, 1024, 1}, {0, -300}},
    };
    for (const Case &c : cases) {
        MovementState m = moving(c.velocity);
        // The incoming velocity is passed separately from the state. Where the rule does not
        // apply, the state keeps its velocity, so those cases expect their own input back.
        m.land_along(c.tangent, c.normal, c.velocity, c.front, c.gravity, c.rule);
        EXPECT_NEAR(m.movement.velocity.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(m.movement.velocity.y, c.expected.y, 1e-3f) << c.name;
    }
}

TEST(MovementState, UpdateGroundPlacesTheBodyOnTheSegment) {
    MovementState m = moving({3, 4});
    // The length of the rotor carries a scale, which must survive being placed on the ground.
    m.transform.rotor = {2, 0}; // length 2
    const MovementState before = m;
    // A segment of zero length has no direction, so the call leaves the body untouched.
    m.update_ground({5, 5}, {5, 5}, 0.5f, 1);
    EXPECT_EQ(m.transform, before.transform);
    EXPECT_EQ(m.movement, before.movement);
    // A quarter along the segment is (0, 2.5). Side -1 reverses its direction to (0, -1), which
    // times the length 2 gives the rotor (0, -2); the velocity keeps just its part along the
    // segment, (0, 4).
    m.update_ground({0, 0}, {0, 10}, 0.25f, -1);
    EXPECT_EQ(m.transform.position, (Vector{0, 2.5f}));
    EXPECT_EQ(m.transform.rotor.s, 0.0f);
    EXPECT_EQ(m.transform.rotor.b, -2.0f);
    EXPECT_EQ(m.movement.velocity, (Vector{0, 4}));
}

} // namespace
