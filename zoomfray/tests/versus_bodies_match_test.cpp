/*
 * Runs the body collision step of a match on hand-placed fighters and checks what it does to
 * positions, velocities, body points, jumps and events. Each test builds a match, overrides the
 * state it cares about, calls collide_bodies once and reads the fighters back; the regular match
 * update is not called. Overlapping bodies are pushed apart by position, closing speeds are
 * exchanged as velocity, and a pending jump record may turn a touch into a jump off the other
 * body. Expected numbers assume hulls 12 wide and 32 high with y growing downward.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/versus/battle/bodies.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::JumpRecord;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::TargetWindow;
using zoomfray::versus::device::Device;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
namespace bodies = zoomfray::versus::battle::bodies;

// At this step a speed of 480 is 8 pixels of motion, which the landing test relies on to show
// where the body came from.
constexpr float dt = 1.0f / 60.0f;

GroundObject line(Vector a, Vector b) {
    GroundObject o;
    o.points = {a, b};
    o.options.kind = GroundKind::Open;
    return o;
}

// A world whose only ground is a floor far below the fighters, plus the given objects.
World world_with(std::vector<GroundObject> extra = {}) {
    // The floor lies at y = 500, out of reach of fighters placed near the origin, so only the
    // extra objects can block a correction. All of them go on layer 0.
    World world;
    GroundLayer layer;
    layer.objects.push_back(line({-1000.0f, 500.0f}, {1000.0f, 500.0f}));
    for (auto &o : extra) {
        layer.objects.push_back(std::move(o));
    }
    world.layers = {layer};
    return world;
}

// Fighters at the given feet positions, at rest, with every body point free.
Match match_of(std::vector<std::pair<const char *, Vector>> at, World world = world_with()) {
    std::vector<std::pair<Entrant, Character>> entrants;
    for (const auto &[id, position] : at) {
        entrants.emplace_back(Entrant{id, 0, Device::arrow_keys()},
                              Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    // Placement happens after construction, because the match may have put the characters
    // somewhere other than the origin they were built with.
    Match match(std::move(world), Rules{}, std::move(entrants));
    for (std::size_t i = 0; i < at.size(); ++i) {
        auto &state = match.fighters[i].character.state;
        // The shift is taken from the current position before it is overwritten. Swapping these
        // lines would make it zero and leave the body points behind.
        const Vector shift = at[i].second - state.movement.transform.position;
        state.movement.transform.position = at[i].second;
        for (auto &p : state.points) {
            // The pointer from free() is used unchecked, so each point must still be free at this
            // stage. Tests that need a grounded point set it afterwards.
            p = PointState::Free{p.free()->position + shift};
        }
    }
    return match;
}

Vector position(const Match &m, std::size_t i) {
    return m.fighters[i].character.state.movement.transform.position;
}
Vector velocity(const Match &m, std::size_t i) {
    return m.fighters[i].character.state.movement.movement.velocity;
}
void set_velocity(Match &m, std::size_t i, Vector v) {
    m.fighters[i].character.state.movement.movement.velocity = v;
}

// The tolerance absorbs float rounding from splitting corrections and speeds. Bodies that must not
// move at all are mostly compared exactly instead.
void expect_near(Vector got, Vector want, const char *what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(VersusBodiesMatch, SideBySideBodiesPartAndTheirFreePointsFollow) {
    Match m = match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}});
    // b's feet rest on ground: that point stays, the others move with the body.
    const PointState resting = PointState::Ground{0, 0, 0.5f, zoomfray::side::Side::Right};
    m.fighters[1].character.state.points[0] = resting;
    // Copies taken before the step, since the points are compared by how far they moved.
    const auto a_points = m.fighters[0].character.state.points;
    const auto b_points = m.fighters[1].character.state.points;
    // The centres are 9 apart where 12 is needed. The overlap of 3 is split evenly, so a goes to
    // -1.5 and b to 10.5. Ground under b's feet does not stop this sideways move, and bodies at
    // rest gain no velocity.
    m.collide_bodies(dt);
    expect_near(position(m, 0), {-1.5f, 0.0f}, "a");
    expect_near(position(m, 1), {10.5f, 0.0f}, "b");
    EXPECT_EQ(velocity(m, 0), (Vector{0.0f, 0.0f}));
    EXPECT_EQ(velocity(m, 1), (Vector{0.0f, 0.0f}));
    EXPECT_TRUE(m.events.empty());
    for (std::size_t k = 0; k < a_points.size(); ++k) {
        expect_near(m.fighters[0].character.state.points[k].free()->position,
                    a_points[k].free()->position + Vector{-1.5f, 0.0f}, "a's point");
    }
    EXPECT_EQ(m.fighters[1].character.state.points[0], resting);
    for (std::size_t k = 1; k < b_points.size(); ++k) {
        expect_near(m.fighters[1].character.state.points[k].free()->position,
                    b_points[k].free()->position + Vector{1.5f, 0.0f}, "b's point");
    }
}

TEST(VersusBodiesMatch, LandingOnAGroundedHeadTakesTheVerticalAxis) {
    // 2 px across and 6 px down, but falling from above during this step.
    Match m = match_of({{"below", {0.0f, 0.0f}}, {"above", {10.0f, -26.0f}}});
    m.fighters[0].character.state.points[0] = PointState::Ground{0, 0, 0.5f, zoomfray::side::Side::Right};
    // One step earlier the upper body was 8 higher, at -34, clear of the 32 the two heights need.
    // That selects the vertical axis over the smaller horizontal overlap.
    set_velocity(m, 1, {0.0f, 480.0f});
    m.collide_bodies(dt);
    EXPECT_EQ(position(m, 0), (Vector{0.0f, 0.0f})) << "the grounded body does not sink";
    // The grounded body takes no share, so the upper one moves the full 6, from -26 to -32. Its
    // speed turns from 480 down to 480 / 5 = 96 up.
    expect_near(position(m, 1), {10.0f, -32.0f}, "lifted onto the head");
    EXPECT_EQ(velocity(m, 0), (Vector{0.0f, 0.0f}));
    expect_near(velocity(m, 1), {0.0f, -96.0f}, "springs back at a fifth");
}

TEST(VersusBodiesMatch, ClosingSpeedsReboundAndImpact) {
    struct Case {
        const char *name;
        Vector a_velocity, b_velocity;
        Vector a_after, b_after;
        std::vector<MatchEvent> events;
    };
    const Vector middle{4.5f, -16.0f}; // between the centres after separation
    // The bodies share momentum equally. Below a closing speed of 64 they leave with the common
    // speed, 63 / 2 = 31.5. From 64 on they part at a fifth of it: 64 gives 32 - 6.4 = 25.6 and 32
    // + 6.4 = 38.4. In the last case the common speed is -290 and the parting speed 120, hence
    // -350 and -230. An impact is reported from 512 on, naming the faster body first and pointing
    // from it to the other.
    const Case cases[] = {
        {"63: no rebound", {63, 0}, {0, 0}, {31.5f, 0}, {31.5f, 0}, {}},
        {"64: a fifth", {64, 0}, {0, 0}, {25.6f, 0}, {38.4f, 0}, {}},
        {"511: no impact yet", {511, 0}, {0, 0}, {204.4f, 0}, {306.6f, 0}, {}},
        {"512: an impact, a first",
         {512, 0},
         {0, 0},
         {204.8f, 0},
         {307.2f, 0},
         {MatchEvent::Impact{512.0f, 0, 1, middle, {1.0f, 0.0f}}}},
        {"600 from b: b first, toward a",
         {10, 0},
         {-590, 0},
         {-350, 0},
         {-230, 0},
         {MatchEvent::Impact{600.0f, 1, 0, middle, {-1.0f, 0.0f}}}},
    };
    for (const Case &c : cases) {
        Match m = match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}});
        set_velocity(m, 0, c.a_velocity);
        set_velocity(m, 1, c.b_velocity);
        m.collide_bodies(dt);
        expect_near(velocity(m, 0), c.a_after, c.name);
        expect_near(velocity(m, 1), c.b_after, c.name);
        // The count must match before the loop indexes both lists. As an assertion it ends the
        // whole test, so later cases are not run.
        ASSERT_EQ(m.events.size(), c.events.size()) << c.name;
        for (std::size_t e = 0; e < c.events.size(); ++e) {
            const auto *got = m.events[e].get<MatchEvent::Impact>();
            const auto *want = c.events[e].get<MatchEvent::Impact>();
            ASSERT_NE(got, nullptr) << c.name;
            EXPECT_FLOAT_EQ(got->speed, want->speed) << c.name;
            EXPECT_EQ(got->first, want->first) << c.name;
            EXPECT_EQ(got->second, want->second) << c.name;
            expect_near(got->position, want->position, c.name);
            EXPECT_EQ(got->direction, want->direction) << c.name;
        }
    }
}

TEST(VersusBodiesMatch, JumpOffAHead) {
    // Read from the code under test, so the expectations hold whatever strength this id has.
    const float jump = bodies::jump_strength("gummet");
    struct Case {
        const char *name;
        bool below_grounded;
        bool jumped_by_itself;
        Vector jumper_after;
        Vector below_after;
        std::uint32_t jumps_used_after;
    };
    // The jumper came in at (10, 40); with a jump of its own the update left it at (10, -300).
    const Case cases[] = {
        {"over an airborne body", false, false, {10, -jump}, {0, (jump + 40.0f) / 2.0f}, 0},
        {"over a grounded body", true, false, {10, -jump}, {0, 0}, 0},
        {"its own jump pushes too", false, true, {10, -300}, {0, 170}, 1},
    };
    for (const Case &c : cases) {
        // Feet on the other's head: touching, not overlapping.
        Match m = match_of({{"below", {0.0f, 0.0f}}, {"gummet", {0.0f, -32.0f}}});
        // Unequal weights show that the push is divided by the weight of the body below. The
        // jumper's change from 40 to -jump, times 1 and over 2, gives (jump + 40) / 2.
        m.fighters[0].weight = 2.0f;
        m.fighters[1].weight = 1.0f;
        if (c.below_grounded) {
            m.fighters[0].character.state.points[0] =
                PointState::Ground{0, 0, 0.5f, zoomfray::side::Side::Right};
        }
        auto &jumper = m.fighters[1];
        jumper.character.state.jumps_used = 1;
        // The jumper has used its whole allowance, yet the body jump still happens and sets the
        // count back to 0.
        jumper.character.state.jump_limit = 1;
        // The record holds the velocity before the jump and whether the fighter already jumped by
        // itself. In the latter case its own -300 is kept, the count stays at 1, and the body
        // below receives (300 + 40) / 2 = 170.
        jumper.jump_record = JumpRecord{{10.0f, 40.0f}, c.jumped_by_itself};
        if (c.jumped_by_itself) {
            set_velocity(m, 1, {10.0f, -300.0f});
        } else {
            set_velocity(m, 1, {10.0f, 40.0f});
        }
        m.collide_bodies(dt);
        expect_near(velocity(m, 1), c.jumper_after, c.name);
        expect_near(velocity(m, 0), c.below_after, c.name);
        EXPECT_EQ(m.fighters[1].character.state.jumps_used, c.jumps_used_after) << c.name;
        // The record is consumed by the step, whichever way the jump came about.
        EXPECT_FALSE(m.fighters[1].jump_record) << c.name;
        EXPECT_TRUE(m.events.empty()) << c.name;
    }
}

TEST(VersusBodiesMatch, JumpOffASideOrNoBodyJump) {
    struct Case {
        const char *name;
        Vector jumper_at;
        Vector jumper_after;
        Vector other_after;
        std::uint32_t jumps_used_after;
    };
    // At 12 to either side the boxes just touch, and the jumper leaves at 128 away from the other
    // body and 160 upward. Only the horizontal change is passed on: from -20 to 128 is 148, so the
    // other gets -148, and from -20 to -128 gives it 108. A jumper underneath the other body, or
    // one too far away, keeps its velocity and its used jump.
    const Case cases[] = {
        {"against the right side", {12, 0}, {128, -160}, {-148, 0}, 0},
        {"against the left side", {-12, 0}, {-128, -160}, {108, 0}, 0},
        {"from below", {0, 32}, {-20, 50}, {0, 0}, 1},
        {"nobody near", {40, 0}, {-20, 50}, {0, 0}, 1},
    };
    for (const Case &c : cases) {
        Match m = match_of({{"other", {0.0f, 0.0f}}, {"jumper", c.jumper_at}});
        auto &jumper = m.fighters[1];
        jumper.character.state.jumps_used = 1;
        jumper.jump_record = JumpRecord{{-20.0f, 50.0f}, false};
        set_velocity(m, 1, {-20.0f, 50.0f});
        m.collide_bodies(dt);
        expect_near(velocity(m, 1), c.jumper_after, c.name);
        expect_near(velocity(m, 0), c.other_after, c.name);
        EXPECT_EQ(m.fighters[1].character.state.jumps_used, c.jumps_used_after) << c.name;
        EXPECT_FALSE(m.fighters[1].jump_record) << c.name;
    }
}

TEST(VersusBodiesMatch, WallsTurnTheCorrectionToTheOtherBody) {
    // a's left probe is at x = -7: a 1.5 px move with its 2 px reach touches a line at -10.5.
    {
        Match m =
            match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}}, world_with({line({-10, -100}, {-10, 100})}));
        // The wall at -10 lies within a's path, so a stays put and b moves the full 3, from 9 to
        // 12.
        m.collide_bodies(dt);
        EXPECT_EQ(position(m, 0), (Vector{0.0f, 0.0f}));
        expect_near(position(m, 1), {12.0f, 0.0f}, "b takes the whole correction");
    }
    {
        Match m = match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}},
                           world_with({line({-10, -100}, {-10, 100}), line({19, -100}, {19, 100})}));
        // On b's side the right probe starts at 9 + 7 = 16, and 1.5 of movement plus 2 of reach
        // gets to 19.5, past the wall at 19. With neither body free to move, the overlap is left
        // as it is.
        m.collide_bodies(dt);
        EXPECT_EQ(position(m, 0), (Vector{0.0f, 0.0f})) << "both walled in: they stay overlapped";
        EXPECT_EQ(position(m, 1), (Vector{9.0f, 0.0f}));
    }
    {
        // The same walls on another layer than the fighters' are not in the way.
        World world = world_with();
        GroundLayer walls;
        walls.objects = {line({-10, -100}, {-10, 100}), line({19, -100}, {19, 100})};
        // Appended after the floor's layer, so the walls land on layer 1 while the fighters stay
        // on layer 0.
        world.layers.push_back(walls);
        Match m = match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}}, std::move(world));
        m.collide_bodies(dt);
        expect_near(position(m, 0), {-1.5f, 0.0f}, "a");
    }
}

TEST(VersusBodiesMatch, WhoPassesThrough) {
    struct Case {
        const char *name;
        void (*setup)(Match &);
        Vector a_after, b_after, c_after;
    };
    // When b is not solid or is on another layer, both of its overlaps are ignored and nobody
    // moves. A chase exempts only the pair it links, in either direction: b and c still split
    // their 3, giving 7.5 and 19.5, even though that pushes b deeper into a.
    const Case cases[] = {
        {"b under respawn protection",
         [](Match &m) { m.fighters[1].invulnerable = 1.0f; },
         {0, 0},
         {9, 0},
         {18, 0}},
        {"b dodging", [](Match &m) { m.fighters[1].dodge = 0.2f; }, {0, 0}, {9, 0}, {18, 0}},
        {"b chases a, not c",
         [](Match &m) {
             m.fighters[1].chase = TargetWindow{0, 0.5f};
         },
         {0, 0},
         {7.5f, 0},
         {19.5f, 0}},
        {"a chases b",
         [](Match &m) {
             m.fighters[0].chase = TargetWindow{1, 0.5f};
         },
         {0, 0},
         {7.5f, 0},
         {19.5f, 0}},
        {"b on another layer",
         [](Match &m) { m.fighters[1].character.state.layer = 1; },
         {0, 0},
         {9, 0},
         {18, 0}},
    };
    for (const Case &c : cases) {
        // a and b overlap by 3, b and c by 3; a and c are apart.
        Match m = match_of({{"a", {0.0f, 0.0f}}, {"b", {9.0f, 0.0f}}, {"c", {18.0f, 0.0f}}});
        // The setup runs on the finished match, since building it would not carry these states in.
        c.setup(m);
        m.collide_bodies(dt);
        expect_near(position(m, 0), c.a_after, c.name);
        expect_near(position(m, 1), c.b_after, c.name);
        expect_near(position(m, 2), c.c_after, c.name);
    }
}

// With no partner there is no contact, so the step must leave position, velocity, points and the
// used jump alone. The record still has to go, or a later step could act on an outdated jump.
TEST(VersusBodiesMatch, ALoneFighterOnlyLosesItsJumpRecord) {
    Match m = match_of({{"solo", {0.0f, 0.0f}}});
    m.fighters[0].jump_record = JumpRecord{{5.0f, 5.0f}, false};
    m.fighters[0].character.state.jumps_used = 1;
    set_velocity(m, 0, {5.0f, 5.0f});
    const auto points = m.fighters[0].character.state.points;
    m.collide_bodies(dt);
    EXPECT_FALSE(m.fighters[0].jump_record);
    EXPECT_EQ(position(m, 0), (Vector{0.0f, 0.0f}));
    EXPECT_EQ(velocity(m, 0), (Vector{5.0f, 5.0f}));
    EXPECT_EQ(m.fighters[0].character.state.jumps_used, 1u);
    EXPECT_EQ(m.fighters[0].character.state.points, points);
    EXPECT_TRUE(m.events.empty());
}

} // namespace
