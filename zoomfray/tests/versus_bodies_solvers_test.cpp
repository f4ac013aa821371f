/*
 * Pins the numbers of the body solvers: how exchange trades velocity at contacts, how separate
 * pushes overlapping hulls apart, and how clear, crosses, body_jump and leap treat ground paths
 * and jumps off another body. Tests build hulls with box, call a solver and compare with
 * hand-worked results, often from a table of cases. Exchange and separate take the path test as a
 * callable, so walls are faked without terrain; a real Terrain appears only in the clear test. Y
 * grows downward, so a negative y is up.
 */
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/bodies.hpp>
#include <zoomfray/world/layer.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::terrain::Terrain;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace bodies = zoomfray::versus::battle::bodies;
using bodies::Bump;
using bodies::Contact;
using bodies::Hull;

// An upright standing box at rest on layer 0, with the probes of a 16 px wide fighter.
Hull box(Vector centre, Vector velocity = {}, float weight = 1.0f) {
    Hull h;
    h.up = {0.0f, -1.0f};
    h.centre = centre;
    // The box is 12 wide and 32 tall, which fixes the overlaps used below: centres 9 apart
    // sideways overlap by 12 - 9 = 3, and centres 28 apart vertically by 32 - 28 = 4.
    h.half = {6.0f, 16.0f};
    h.velocity = velocity;
    h.weight = weight;
    // Offsets from the centre. The side probes sit one past the half width and the vertical ones
    // one inside the half height; the distances in the clear test are measured from them.
    h.probes = {Vector{0.0f, 15.0f}, Vector{0.0f, -15.0f}, Vector{7.0f, 0.0f}, Vector{-7.0f, 0.0f}};
    h.solid = true;
    return h;
}

// A box of the given half width at the origin, so that its overlap with another is exactly a float.
Hull thin(float half_width) {
    Hull h = box({0.0f, 0.0f});
    // Two such hulls share a centre, so their overlap is just the sum of the half widths, without
    // the rounding of a centre distance.
    h.half.x = half_width;
    return h;
}

const bodies::PathTest anywhere = [](const Hull &, Vector) { return true; };

// Refuses every move of the hulls whose centre has the given x.
bodies::PathTest walled(std::vector<float> xs) {
    // Captured by value, because the returned test outlives the parameter xs.
    return [xs](const Hull &h, Vector) {
        for (float x : xs) {
            // Exact comparison is enough: a refused hull stays at its starting x, which is the
            // same literal the case put in the list.
            if (h.centre.x == x) {
                return false;
            }
        }
        return true;
    };
}

// Normals point from a contact's first hull to its second: right when b is to the right of a, up
// when b is above a.
const Vector right{1.0f, 0.0f};
const Vector up{0.0f, -1.0f};

TEST(VersusBodiesExchange, ClosingSpeedDecidesTheRebound) {
    struct Case {
        const char *name;
        Hull a, b;
        Vector normal;
        bodies::PathTest path;
        Vector a_after, b_after;
        bool bumped;
    };
    Hull grounded = box({0.0f, 0.0f});
    grounded.grounded = true;
    const Case cases[] = {
        {"63: the closing speed is removed",
         box({0, 0}, {63, 0}),
         box({9, 0}),
         right,
         anywhere,
         {31.5f, 0},
         {31.5f, 0},
         true},
        {"64: they part at a fifth of it",
         box({0, 0}, {64, 0}),
         box({9, 0}),
         right,
         anywhere,
         {25.6f, 0},
         {38.4f, 0},
         true},
        {"weights share the momentum",
         box({0, 0}, {63, 0}, 2.0f),
         box({9, 0}),
         right,
         anywhere,
         {42, 0},
         {42, 0},
         true},
        {"moving apart",
         box({0, 0}, {-10, 0}),
         box({9, 0}, {5, 0}),
         right,
         anywhere,
         {-10, 0},
         {5, 0},
         false},
        {"at rest", box({0, 0}), box({9, 0}), right, anywhere, {0, 0}, {0, 0}, false},
        {"a falls on a grounded body",
         grounded,
         box({0, -30}, {0, 100}),
         up,
         anywhere,
         {0, 0},
         {0, -20},
         true},
        {"a wall behind a", box({0, 0}, {63, 0}), box({9, 0}), right, walled({0.0f}), {63, 0}, {63, 0}, true},
        {"walls behind both",
         box({0, 0}, {63, 0}),
         box({9, 0}),
         right,
         walled({0.0f, 9.0f}),
         {63, 0},
         {0, 0},
         false},
    };
    for (const Case &c : cases) {
        std::vector<Hull> hulls{c.a, c.b};
        // The depth is handed in, not measured from the boxes: the falling case overlaps by only
        // 2, yet its bump must still report 3.
        const std::vector<Contact> contacts{Contact{0, 1, c.normal, 3.0f}};
        const std::vector<Bump> bumps = bodies::exchange(hulls, contacts, c.path);
        EXPECT_NEAR(hulls[0].velocity.x, c.a_after.x, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[0].velocity.y, c.a_after.y, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[1].velocity.x, c.b_after.x, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[1].velocity.y, c.b_after.y, 1e-4f) << c.name;
        // Fatal on a mismatch, since bumps[0] is read below.
        ASSERT_EQ(bumps.size(), c.bumped ? 1u : 0u) << c.name;
        if (c.bumped) {
            // Closing speed is b's velocity relative to a along the normal, negated so that
            // approaching is positive. It uses the case's starting velocities because exchange has
            // already changed the hulls.
            const float closing = -((c.b.velocity - c.a.velocity).x * c.normal.x +
                                    (c.b.velocity - c.a.velocity).y * c.normal.y);
            EXPECT_EQ(bumps[0].closing, closing) << c.name;
            EXPECT_EQ(bumps[0].normal, c.normal) << c.name;
            EXPECT_EQ(bumps[0].depth, 3.0f) << c.name;
        }
    }
}

TEST(VersusBodiesExchange, BumpsKeepTheSpeedsBeforeAndLaterContactsSeeTheNewVelocities) {
    std::vector<Hull> hulls{box({0, 0}, {100, 0}), box({9, 0}, {0, 0}), box({18, 0}, {-20, 0})};
    const std::vector<Contact> contacts{Contact{0, 1, right, 3.0f}, Contact{1, 2, right, 3.0f}};
    const std::vector<Bump> bumps = bodies::exchange(hulls, contacts, anywhere);
    ASSERT_EQ(bumps.size(), 2u);
    EXPECT_EQ(bumps[0], (Bump{0, 1, right, 3.0f, 100.0f, -0.0f, 100.0f}));
    // The middle body left the first bump at 60 and meets the third at 80.
    EXPECT_FLOAT_EQ(bumps[1].a_speed, 60.0f);
    // Each speed is measured toward the other body, so b's velocity of -20 counts as 20 and the
    // two add up to the closing speed, 60 + 20 = 80.
    EXPECT_FLOAT_EQ(bumps[1].b_speed, 20.0f);
    EXPECT_FLOAT_EQ(bumps[1].closing, 80.0f);
    // The first bump shares 50 and parts at 20, giving 40 and 60. The second shares (60 - 20) / 2
    // = 20 and parts at 16, giving 12 and 28.
    EXPECT_NEAR(hulls[0].velocity.x, 40.0f, 1e-4f);
    EXPECT_NEAR(hulls[1].velocity.x, 12.0f, 1e-4f);
    EXPECT_NEAR(hulls[2].velocity.x, 28.0f, 1e-4f);
}

// The push follows the axis of least overlap and is split inversely to weight: at 2 to 1, an
// overlap of 3 moves a by 1 and b by 2. A refused hull passes its share to the other. A grounded
// body under another stays put when the overlap is 4 but takes half of 0.5.
TEST(VersusBodiesSeparate, CorrectionsByWeightGroundAndWalls) {
    struct Case {
        const char *name;
        Hull a, b;
        bodies::PathTest path;
        Vector a_after, b_after;
    };
    Hull under = box({0.0f, 0.0f});
    under.grounded = true;
    const Case cases[] = {
        {"3 px sideways, equal weights", box({0, 0}), box({9, 0}), anywhere, {-1.5f, 0}, {10.5f, 0}},
        {"heavier moves less", box({0, 0}, {}, 2.0f), box({9, 0}), anywhere, {-1, 0}, {11, 0}},
        {"deep on a grounded head: it does not sink", under, box({0, -28}), anywhere, {0, 0}, {0, -32}},
        {"0.5 px on a grounded head is shared", under, box({0, -31.5f}), anywhere, {0, 0.25f}, {0, -31.75f}},
        {"airborne below shares", box({0, 0}), box({0, -28}), anywhere, {0, 2}, {0, -30}},
        {"a wall behind a", box({0, 0}), box({9, 0}), walled({0.0f}), {0, 0}, {12, 0}},
        {"a wall behind b", box({0, 0}), box({9, 0}), walled({9.0f}), {-3, 0}, {9, 0}},
        {"walls behind both", box({0, 0}), box({9, 0}), walled({0.0f, 9.0f}), {0, 0}, {9, 0}},
        {"0.01 px is left alone", thin(0.005f), thin(0.005f), anywhere, {0, 0}, {0, 0}},
        {"0.02 px is not", thin(0.01f), thin(0.01f), anywhere, {-0.01f, 0}, {0.01f, 0}},
    };
    for (const Case &c : cases) {
        std::vector<Hull> hulls{c.a, c.b};
        bodies::separate(hulls, {}, c.path);
        EXPECT_NEAR(hulls[0].centre.x, c.a_after.x, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[0].centre.y, c.a_after.y, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[1].centre.x, c.b_after.x, 1e-4f) << c.name;
        EXPECT_NEAR(hulls[1].centre.y, c.b_after.y, 1e-4f) << c.name;
    }
}

TEST(VersusBodiesSeparate, PairsThatAreNeverPushed) {
    const std::vector<Hull> start{box({0, 0}), box({9, 0})};
    std::vector<Hull> hulls = start;
    // The list holds one optional partner index per hull. Naming hull 1 for hull 0 is enough to
    // exempt the pair, though hull 1 names nobody.
    bodies::separate(hulls, {1, std::nullopt}, anywhere);
    EXPECT_EQ(hulls, start) << "chase-linked";
    hulls[1].layer = 1;
    bodies::separate(hulls, {}, anywhere);
    EXPECT_EQ(hulls[1].centre, start[1].centre) << "another layer";
    // Restores the layer, so that only the missing solidity can stop the next push.
    hulls[1].layer = 0;
    hulls[0].solid = false;
    bodies::separate(hulls, {}, anywhere);
    EXPECT_EQ(hulls[0].centre, start[0].centre) << "not solid";
    // Two grounded bodies, one above the other, deeper than 0.5: neither may move.
    hulls = {box({0, 0}), box({0, -28})};
    hulls[0].grounded = true;
    hulls[1].grounded = true;
    hulls[1].up = {0.0f, 1.0f}; // standing on a ceiling
    bodies::separate(hulls, {}, anywhere);
    EXPECT_EQ(hulls[1].centre, (Vector{0, -28}));
}

TEST(VersusBodiesSeparate, PassesRepeatUntilARowIsApart) {
    std::vector<Hull> hulls{box({0, 0}), box({10, 0}), box({20, 0})};
    // Solving one pair reopens its neighbour: after the first pair moves to -1 and 11, the second
    // overlaps by 3 instead of 2. Repeated passes approach -2, 10 and 22, hence the tolerances
    // below.
    bodies::separate(hulls, {}, anywhere);
    for (std::size_t i = 0; i + 1 < hulls.size(); ++i) {
        const float overlap = 12.0f - (hulls[i + 1].centre.x - hulls[i].centre.x);
        EXPECT_LE(overlap, 0.05f) << "pair " << i;
    }
    EXPECT_NEAR(hulls[0].centre.x + hulls[2].centre.x, 2.0f * hulls[1].centre.x, 0.05f)
        << "equal weights keep the row balanced around the middle body";
    // One pass moves the first body 1 px; only later passes spread the row further.
    EXPECT_LT(hulls[0].centre.x, -1.5f);
}

// Each probe's path runs 2 px beyond the move. The side probe at 7 moving by 1 reaches 7 + 1 + 2 =
// 10 and touches the wall, while 0.9 ends at 9.9. The bottom probe at 15 moving down 0.5 reaches
// 17.5 and crosses the floor at 16.
TEST(VersusBodiesClear, ProbesAgainstTheLayersGround) {
    const auto object = [](std::vector<Vector> points, GroundKind kind) {
        GroundObject o;
        o.points = std::move(points);
        o.options.kind = kind;
        return o;
    };
    // A square whose closing edge is its left side at x = 10, 3 px from the hull's side probe.
    const std::vector<Vector> square{{10, 50}, {60, 50}, {60, -50}, {10, -50}};
    struct Case {
        const char *name;
        GroundObject ground;
        Vector move;
        bool clear;
    };
    const Case cases[] = {
        {"the path's 2 px reach ends on a wall",
         object({{10, -100}, {10, 100}}, GroundKind::Open),
         {1, 0},
         false},
        {"short of the wall", object({{10, -100}, {10, 100}}, GroundKind::Open), {0.9f, 0}, true},
        {"away from the wall", object({{10, -100}, {10, 100}}, GroundKind::Open), {-5, 0}, true},
        {"no move", object({{7, -100}, {7, 100}}, GroundKind::Open), {0, 0}, true},
        {"along the floor it stands on", object({{-100, 15}, {100, 15}}, GroundKind::Open), {5, 0}, true},
        {"into the floor", object({{-100, 16}, {100, 16}}, GroundKind::Open), {0, 0.5f}, false},
        {"a Solid's closing edge", object(square, GroundKind::Solid), {1, 0}, false},
        {"the same chain left open", object(square, GroundKind::Open), {1, 0}, true},
        {"a Flip line blocks too", object({{10, -100}, {10, 100}}, GroundKind::Flip), {1, 0}, false},
    };
    for (const Case &c : cases) {
        const std::vector<GroundObject> objects{c.ground};
        const std::vector<Terrain> terrains{Terrain(objects)};
        EXPECT_EQ(bodies::clear(terrains, box({0, 0}), c.move), c.clear) << c.name;
        // Two layers, the hull on the second: the first's ground is not in the way.
        Hull other_layer = box({0, 0});
        // The list has a single terrain, so layer 1 lies past its end and must count as clear,
        // even for moves that layer 0 refuses.
        other_layer.layer = 1;
        EXPECT_TRUE(bodies::clear(terrains, other_layer, c.move)) << c.name << ", layer without an index";
    }
}

// Touching at an end counts as crossing, but parallel segments and zero-length paths do not. That
// keeps a probe resting exactly on a floor free to slide along it.
TEST(VersusBodiesClear, SegmentCrossing) {
    EXPECT_TRUE(bodies::crosses({0, 0}, {10, 0}, {5, -5}, {5, 5}));
    EXPECT_TRUE(bodies::crosses({0, 0}, {10, 0}, {10, -5}, {10, 5})) << "touching at the end";
    EXPECT_TRUE(bodies::crosses({0, 0}, {10, 0}, {5, 0}, {5, 5})) << "touching the edge's end";
    EXPECT_FALSE(bodies::crosses({0, 0}, {10, 0}, {10.01f, -5}, {10.01f, 5}));
    EXPECT_FALSE(bodies::crosses({0, 0}, {10, 0}, {2, 0}, {8, 0})) << "lying along it";
    EXPECT_FALSE(bodies::crosses({0, 0}, {0, 0}, {0, -5}, {0, 5})) << "a point path";
}

// The normal points from the other body to the jumper. A side kick replaces the sideways velocity
// and keeps the rise if it is already faster than 160. A head jump keeps the sideways velocity,
// drops any fall and adds the strength to any rise: -40 - 200 = -240.
TEST(VersusBodiesJump, OffASideOrAHead) {
    struct Case {
        const char *name;
        Vector q, n;
        std::optional<Vector> expected;
    };
    const Case cases[] = {
        {"kick off to the right", {10, -50}, {1, 0}, Vector{128, -160}},
        {"kick off to the left keeps a faster rise", {10, -300}, {-1, 0}, Vector{-128, -300}},
        {"kick off while falling", {-40, 200}, {1, 0}, Vector{128, -160}},
        {"off a head while falling", {30, 50}, {0, -1}, Vector{30, -200}},
        {"off a head while rising", {30, -40}, {0, -1}, Vector{30, -240}},
        {"from below", {30, -40}, {0, 1}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bodies::body_jump(c.q, c.n, 200.0f), c.expected) << c.name;
    }
}

// The other body gets the jumper's velocity gain along the normal, reversed and scaled by jumper
// weight over its own: 226 / 2 = 113 downward, or 5 - 128 / 2 = -59 sideways. Velocity across the
// normal is untouched, so the kick's rise of 160 leaves y at 0.
TEST(VersusBodiesJump, LeapPushesTheOtherBodyByTheWeightRatio) {
    Hull jumper = box({0, -32}, {}, 1.0f);
    Hull below = box({0, 0}, {5, 0}, 2.0f);
    bodies::leap(jumper, below, {0, -226}, {0, 0}, up);
    EXPECT_EQ(below.velocity, (Vector{5, 113})) << "airborne: pushed down";

    below.velocity = {5, 0};
    below.grounded = true;
    bodies::leap(jumper, below, {0, -226}, {0, 0}, up);
    EXPECT_EQ(below.velocity, (Vector{5, 0})) << "grounded: the ground takes the push";

    bodies::leap(jumper, below, {128, -160}, {0, 0}, right);
    EXPECT_EQ(below.velocity, (Vector{-59, 0})) << "a side kick pushes even a grounded body";

    below.velocity = {5, 0};
    bodies::leap(jumper, below, {-10, 0}, {0, 0}, right);
    EXPECT_EQ(below.velocity, (Vector{5, 0})) << "a jump toward the other body pushes nothing";
}

TEST(VersusBodiesJump, StrengthOfTheStandingStance) {
    const auto *gummet = zoomfray::roster::find("gummet");
    ASSERT_NE(gummet, nullptr);
    EXPECT_EQ(bodies::jump_strength("gummet"), gummet->tuning.a5 * 1.4142135f);
    // A name the roster lacks gets a fixed strength instead of failing.
    EXPECT_EQ(bodies::jump_strength("nobody"), 226.27417f);
}

} // namespace
