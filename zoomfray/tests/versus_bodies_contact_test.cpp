/*
 * Checks the collision geometry of versus fighters without running a match: how a fighter becomes
 * a hull, when two hulls count as touching, and which pairs a chase exempts. Here y grows
 * downward, so up is (0, -1), and a fighter's position lies at its feet with the hull centre half
 * a height above. The contact tests build hulls by hand, so position, motion and layer can be set
 * freely. A contact's axis points from its first hull to its second, and its depth is positive for
 * an overlap and negative for a gap.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/bodies.hpp>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Standing;
namespace bodies = zoomfray::versus::battle::bodies;
using bodies::Contact;
using bodies::Hull;

// An upright standing box at rest on layer 0.
Hull box(Vector centre, Vector motion = {}) {
    Hull h;
    h.up = {0.0f, -1.0f};
    h.centre = centre;
    h.half = {6.0f, 16.0f};
    h.motion = motion;
    h.solid = true;
    return h;
}

Fighter fighter_at(Vector position, const char *id = "nobody") {
    Fighter f(Character(position, vellum::Shapes{}));
    f.id = id;
    return f;
}

TEST(VersusBodiesHull, UprightCrouchedAndTurnedBoxes) {
    Fighter f = fighter_at({100.0f, 200.0f});
    f.character.state.movement.movement.velocity = {30.0f, -60.0f};
    f.weight = 1.24f;
    f.character.state.layer = 2;
    // The half-second step keeps motion distinct from velocity: (30, -60) per second becomes (15,
    // -30) for the step. The centre sits 16 above the feet, at 200 - 16 = 184.
    Hull h = bodies::hull_of(f, 0.5f);
    EXPECT_EQ(h.centre, (Vector{100.0f, 184.0f}));
    EXPECT_EQ(h.half, (Vector{6.0f, 16.0f}));
    EXPECT_EQ(h.up, (Vector{0.0f, -1.0f}));
    EXPECT_EQ(h.velocity, (Vector{30.0f, -60.0f}));
    EXPECT_EQ(h.motion, (Vector{15.0f, -30.0f}));
    EXPECT_EQ(h.weight, 1.24f);
    EXPECT_EQ(h.layer, 2);
    EXPECT_FALSE(h.grounded) << "every body point of a new character is free";
    EXPECT_TRUE(h.solid);
    // Feet, head, then the sides at the default width of 16.
    const std::array<Vector, 4> probes{Vector{0.0f, 15.0f}, Vector{0.0f, -15.0f}, Vector{7.0f, 0.0f},
                                       Vector{-7.0f, 0.0f}};
    // Probes are offsets from the hull centre. Feet and head lie one pixel inside the half height,
    // 16 - 1 = 15. The sides come from the width instead, 16 / 2 - 1 = 7, so they lie one pixel
    // outside the box's half width of 6.
    EXPECT_EQ(h.probes, probes);

    // Crouching halves the height but leaves the feet at y = 200, so the centre drops to 200 - 8 =
    // 192 and the foot probe shortens to 8 - 1 = 7.
    f.character.state.crouched = true;
    h = bodies::hull_of(f, 0.5f);
    EXPECT_EQ(h.centre, (Vector{100.0f, 192.0f}));
    EXPECT_EQ(h.half, (Vector{6.0f, 8.0f}));
    EXPECT_EQ(h.probes[0], (Vector{0.0f, 7.0f}));

    // Lying on its side, up along +x; the rotor's scale is taken out.
    f.character.state.crouched = false;
    f.character.state.movement.transform.rotor = {0.0f, 2.0f};
    // One grounded point is enough to make the whole hull grounded. With up along +x the centre
    // moves to 100 + 16 = 116, and the half extents swap because they are kept per world axis.
    f.character.state.points[0] = PointState::Ground{0, 0, 0.5f, zoomfray::side::Side::Right};
    h = bodies::hull_of(f, 0.5f);
    EXPECT_EQ(h.up, (Vector{1.0f, 0.0f}));
    EXPECT_EQ(h.centre, (Vector{116.0f, 200.0f}));
    EXPECT_EQ(h.half, (Vector{16.0f, 6.0f}));
    EXPECT_EQ(h.probes[2], (Vector{0.0f, 7.0f})) << "the side axis turns with the body";
    EXPECT_TRUE(h.grounded);

    // A degenerate rotor stands the box upright.
    f.character.state.movement.transform.rotor = {0.0f, 0.0f};
    // A zero rotor has no direction to normalise, so the default up must be used.
    EXPECT_EQ(bodies::hull_of(f, 0.5f).up, (Vector{0.0f, -1.0f}));
}

TEST(VersusBodiesHull, SideProbesFollowTheRosterWidth) {
    const auto *quillo = zoomfray::roster::find("quillo");
    ASSERT_NE(quillo, nullptr);
    // If this width equalled the default of 16, the expectations below would also pass for a hull
    // that ignored the roster.
    ASSERT_NE(quillo->tuning.a3, 16.0f);
    const Hull h = bodies::hull_of(fighter_at({0.0f, 0.0f}, "quillo"), 1.0f / 60.0f);
    EXPECT_EQ(h.probes[2], (Vector{quillo->tuning.a3 / 2.0f - 1.0f, 0.0f}));
    EXPECT_EQ(h.probes[3], (Vector{-(quillo->tuning.a3 / 2.0f - 1.0f), 0.0f}));
}

// Solidity needs the fighting standing and both timers at or below zero. A timer that has run past
// zero, such as -0.1, counts as finished.
TEST(VersusBodiesHull, OnlyAFightingBodyWithoutProtectionOrDodgeIsSolid) {
    struct Case {
        const char *name;
        Standing standing;
        float invulnerable;
        float dodge;
        bool solid;
    };
    const Case cases[] = {
        {"fighting", Standing::Fighting{}, 0.0f, 0.0f, true},
        {"respawn protection", Standing::Fighting{}, 0.5f, 0.0f, false},
        {"dodging", Standing::Fighting{}, 0.0f, 0.1f, false},
        {"spent timers", Standing::Fighting{}, -0.1f, -0.1f, true},
        {"hovering", Standing::Hovering{1.0f}, 0.0f, 0.0f, false},
        {"waiting", Standing::Waiting{1.0f}, 0.0f, 0.0f, false},
        {"out", Standing::Out{}, 0.0f, 0.0f, false},
    };
    for (const Case &c : cases) {
        Fighter f = fighter_at({0.0f, 0.0f});
        f.standing = c.standing;
        f.invulnerable = c.invulnerable;
        f.dodge = c.dodge;
        EXPECT_EQ(bodies::hull_of(f, 0.0f).solid, c.solid) << c.name;
    }
}

TEST(VersusBodiesContact, AxisFromOverlapAndThePreviousStep) {
    struct Case {
        const char *name;
        Vector b_centre; // a sits at the origin, at rest
        Vector b_motion;
        std::optional<Contact> expected;
    };
    // With half extents of 6 by 16, boxes overlap by 12 - |dx| across and 32 - |dy| down.
    // Subtracting the motion gives the previous step: for the landing on the head, dy was -34,
    // beyond 32, so the vertical axis wins although its overlap is larger. Without such a history
    // the smaller overlap decides. A tie, 12 against 12, goes to the horizontal axis, pointing to
    // +x when the centres are level.
    const Case cases[] = {
        {"side by side, 3 px", {9.0f, 0.0f}, {}, Contact{0, 1, {1.0f, 0.0f}, 3.0f}},
        {"side by side, b on the left", {-9.0f, 0.0f}, {}, Contact{0, 1, {-1.0f, 0.0f}, 3.0f}},
        // Overlap 2 across and 6 down, but the previous step shows it came from above.
        {"landing on the head", {10.0f, -26.0f}, {0.0f, 8.0f}, Contact{0, 1, {0.0f, -1.0f}, 6.0f}},
        {"the same overlap at rest", {10.0f, -26.0f}, {}, Contact{0, 1, {1.0f, 0.0f}, 2.0f}},
        // Overlap 10 across and 4 down, but it came from the side.
        {"arriving from the side", {2.0f, -28.0f}, {-12.0f, 0.0f}, Contact{0, 1, {1.0f, 0.0f}, 10.0f}},
        {"arriving diagonally", {2.0f, -28.0f}, {-12.0f, 8.0f}, Contact{0, 1, {0.0f, -1.0f}, 4.0f}},
        {"centres level on an axis", {0.0f, 20.0f}, {}, Contact{0, 1, {1.0f, 0.0f}, 12.0f}},
        {"gap within the margin", {12.5f, 0.0f}, {}, Contact{0, 1, {1.0f, 0.0f}, -0.5f}},
        {"gap of the margin", {13.0f, 0.0f}, {}, std::nullopt},
        {"apart at a corner", {12.5f, 32.5f}, {}, std::nullopt},
        {"touching at a corner", {12.0f, 32.0f}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::vector<Hull> hulls{box({0.0f, 0.0f}), box(c.b_centre, c.b_motion)};
        // The last argument is the margin: a gap of 0.5 still gives a contact with depth -0.5,
        // while a gap of exactly 1 gives none.
        EXPECT_EQ(bodies::contact(hulls, 0, 1, 1.0f), c.expected) << c.name;
    }
}

TEST(VersusBodiesContact, BodiesThatCannotTouch) {
    std::vector<Hull> hulls{box({0.0f, 0.0f}), box({9.0f, 0.0f})};
    ASSERT_TRUE(bodies::contact(hulls, 0, 1, 1.0f));
    EXPECT_FALSE(bodies::contact(hulls, 0, 0, 1.0f)) << "itself";
    EXPECT_FALSE(bodies::contact(hulls, 0, 2, 1.0f)) << "out of range";
    hulls[1].layer = 1;
    EXPECT_FALSE(bodies::contact(hulls, 0, 1, 1.0f)) << "another layer";
    // The layer is put back first, so that solidity alone explains the next two results.
    hulls[1].layer = 0;
    hulls[0].solid = false;
    EXPECT_FALSE(bodies::contact(hulls, 0, 1, 1.0f)) << "not solid";
    EXPECT_FALSE(bodies::contact(hulls, 1, 0, 1.0f)) << "not solid, either order";
}

TEST(VersusBodiesContact, AllPairsInOrderWithoutChaseLinkedOnes) {
    const std::vector<Hull> hulls{box({0.0f, 0.0f}), box({5.0f, 0.0f}), box({10.0f, 0.0f})};
    const std::vector<Contact> all{Contact{0, 1, {1.0f, 0.0f}, 7.0f}, Contact{0, 2, {1.0f, 0.0f}, 2.0f},
                                   Contact{1, 2, {1.0f, 0.0f}, 7.0f}};
    EXPECT_EQ(bodies::contacts(hulls, {std::nullopt, std::nullopt, std::nullopt}, 1.0f), all);
    const std::vector<Contact> unlinked{all[0], all[2]};
    // Links are indexed by the chaser and hold its target. A link in either direction removes the
    // pair 0-2 and leaves the other pairs alone.
    EXPECT_EQ(bodies::contacts(hulls, {std::nullopt, std::nullopt, 0}, 1.0f), unlinked) << "2 chases 0";
    EXPECT_EQ(bodies::contacts(hulls, {2, std::nullopt, std::nullopt}, 1.0f), unlinked) << "0 chases 2";
    EXPECT_EQ(bodies::contacts(hulls, {}, 1.0f), all) << "no links at all";
}

TEST(VersusBodiesContact, ChaseLinksComeFromRunningChases) {
    std::vector<Fighter> fighters{fighter_at({0.0f, 0.0f}), fighter_at({0.0f, 0.0f})};
    fighters[1].chase = zoomfray::versus::battle::TargetWindow{0, 0.4f};
    const bodies::ChaseLinks links = bodies::chase_links(fighters);
    EXPECT_EQ(links, (bodies::ChaseLinks{std::nullopt, 0}));
    EXPECT_TRUE(bodies::chase_linked(links, 0, 1));
    EXPECT_TRUE(bodies::chase_linked(links, 1, 0));
    // Index 2 lies past the end of the links, which must read as no chase.
    EXPECT_FALSE(bodies::chase_linked(links, 0, 2));
}

} // namespace
