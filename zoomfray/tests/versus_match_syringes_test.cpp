/*
 * Checks the life of a syringe from throw to dosage. throw_syringes turns Attack events into
 * entries of match.status.syringes, fly_syringes moves and ages those entries and ends them on
 * ground or on a fighter, and a hit leaves Hit and Dosed events plus a time in status.dosage that
 * pace_dosage runs down. Most tests call one of these steps directly on a small match and then
 * read the shared status and event list. The last test goes through simulate, to show that the
 * whole chain runs on the simulation's own step.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include "versus_match_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::side::Side;
using zoomfray::versus::battle::AttackTrack;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::battle::status::Syringe;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
namespace battle = zoomfray::versus::battle;
namespace attacks = zoomfray::versus::battle::attacks;
using versus_fixture::events_of;
using versus_fixture::ground_y;
using versus_fixture::match_of;

constexpr float q = 1.0f / 60.0f;

// A syringe of dorianvale's kind thrown by fighter 0.
Syringe syringe_at(Vector position, Vector velocity = {0.0f, 0.0f}, float life = 1.2f) {
    // Fall 160 and radius 6 are the values the first test expects of a real throw, as is the
    // default life of 1.2, so syringes placed by hand behave like thrown ones.
    return {0, position, velocity, 160.0f, 6.0f, life, 0, false};
}

// Fighter j starts its plain special, as the simulation's attack tracking reports it.
void start_special(Match &match, std::size_t j, bool mirrored = false) {
    // The throw needs both halves: the event says that an attack began, the fighter's attack that
    // it is still running. The mirrored flag is carried by the attack, not by the event.
    match.fighters[j].attack = AttackTrack{attacks::special, mirrored, 0, 0.0f, {}};
    match.events.push_back(MatchEvent::Attack{j, attacks::special});
}

TEST(VersusSyringes, ThrownAheadAndUpFromTheFacingAxes) {
    // The fighters stand 300 apart, so the start of each syringe shows which of them threw it.
    Match match = match_of({{"dorianvale", 0.0f}, {"dorianvale", 300.0f}});
    start_special(match, 0);
    start_special(match, 1, true);
    match.throw_syringes();
    ASSERT_EQ(match.status.syringes.size(), 2u);

    // Facing -x: forward (-1, 0), rise (0, -1); speed 150, vertical -50 (upward).
    const Syringe &a = match.status.syringes[0];
    // Syringes join the list in the order of their events, so index 0 belongs to fighter 0.
    EXPECT_EQ(a.thrower, 0u);
    // The start is 12 units ahead: 0 - 12 = -12 when facing -x, and 300 + 12 = 312 for the
    // mirrored throw below.
    EXPECT_FLOAT_EQ(a.position.x, -12.0f);
    EXPECT_FLOAT_EQ(a.position.y, ground_y - 19.2f);
    EXPECT_FLOAT_EQ(a.velocity.x, -150.0f);
    EXPECT_FLOAT_EQ(a.velocity.y, -50.0f);
    EXPECT_EQ(a.fall, 160.0f);
    EXPECT_EQ(a.radius, 6.0f);
    EXPECT_EQ(a.life, 1.2f);
    EXPECT_EQ(a.layer, 0);
    EXPECT_FALSE(a.mirrored);

    // A mirrored attack throws the other way.
    const Syringe &b = match.status.syringes[1];
    EXPECT_EQ(b.thrower, 1u);
    EXPECT_FLOAT_EQ(b.position.x, 312.0f);
    EXPECT_FLOAT_EQ(b.velocity.x, 150.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, -50.0f);
    EXPECT_TRUE(b.mirrored);
}

TEST(VersusSyringes, OnlyAPlainSpecialOfASyringeThrowerOnStageThrows) {
    struct Case {
        const char *what;
        std::string id;
        std::uint8_t key;
        bool has_attack;
        Standing standing;
        std::size_t fighter;
        bool throws;
    };
    // Each row that throws nothing breaks one condition of the first row: the fighter's kind, the
    // attack key, the running attack, the standing or the index in the event.
    const std::vector<Case> cases{
        {"dorianvale's special", "dorianvale", attacks::special, true, Standing::Fighting{}, 0, true},
        {"while hovering", "dorianvale", attacks::special, true, Standing::Hovering{1.0f}, 0, true},
        {"a bolt thrower", "gearkin", attacks::special, true, Standing::Fighting{}, 0, false},
        {"the default record", "gummet", attacks::special, true, Standing::Fighting{}, 0, false},
        {"special side", "dorianvale", attacks::special_side, true, Standing::Fighting{}, 0, false},
        {"no attack any more", "dorianvale", attacks::special, false, Standing::Fighting{}, 0, false},
        {"waiting", "dorianvale", attacks::special, true, Standing::Waiting{1.0f}, 0, false},
        {"out", "dorianvale", attacks::special, true, Standing::Out{}, 0, false},
        {"an event naming nobody", "dorianvale", attacks::special, true, Standing::Fighting{}, 7, false},
    };
    for (const Case &c : cases) {
        Match match = match_of({{c.id, 0.0f}});
        Fighter &f = match.fighters[0];
        f.standing = c.standing;
        if (c.has_attack) {
            f.attack = AttackTrack{c.key, false, 0, 0.0f, {}};
        }
        // An event of another kind comes first, so the throw has to look past it to find the
        // Attack.
        match.events.push_back(MatchEvent::Countdown{3});
        // In the last row this names fighter 7 in a match of one. Such an index must be rejected
        // before the fighter is looked up.
        match.events.push_back(MatchEvent::Attack{c.fighter, c.key});
        match.throw_syringes();
        EXPECT_EQ(match.status.syringes.size(), c.throws ? 1u : 0u) << c.what;
    }
}

TEST(VersusSyringes, ANinthInFlightIsDropped) {
    Match match = match_of({{"dorianvale", 0.0f}});
    // Seven syringes wait far off at x = 1000, so a new one can be told from them by its start at
    // x = -12.
    for (int i = 0; i < 7; ++i) {
        match.status.syringes.push_back(syringe_at({1000.0f, 0.0f}));
    }
    // Two throws in one step: the eighth joins, the ninth is dropped.
    start_special(match, 0);
    // A second event for the same running attack; each Attack event counts as a throw of its own.
    match.events.push_back(MatchEvent::Attack{0, attacks::special});
    match.throw_syringes();
    ASSERT_EQ(match.status.syringes.size(), 8u);
    EXPECT_EQ(match.status.syringes[7].position.x, -12.0f);

    // A new step with one throw, this time on a list that is full from the start: the size stays
    // 8.
    match.events.clear();
    start_special(match, 0);
    match.throw_syringes();
    EXPECT_EQ(match.status.syringes.size(), 8u);
}

TEST(VersusSyringes, FlyUnderTheLocalGravityInOrder) {
    World still;
    still.gravity_strength = 0.0f;
    // Gravity along +x with a strength of 1000. The expected pull is still the syringe's own fall
    // of 160, so the world's strength must not scale it.
    World turned;
    turned.gravity_direction = {1.0f, 0.0f};
    turned.gravity_strength = 1000.0f;
    struct Case {
        const char *what;
        World world;
        Vector pull; // unit gravity, or 0 without gravity
    };
    const std::vector<Case> cases{
        {"downward", World{}, {0.0f, 1.0f}},
        {"sideways and strong: only the direction counts", turned, {1.0f, 0.0f}},
        {"no gravity", still, {0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        Match match = match_of({{"dorianvale", 0.0f}}, {}, c.world);
        match.status.syringes = {syringe_at({0.0f, -200.0f}, {100.0f, -50.0f}),
                                 syringe_at({50.0f, -200.0f}, {0.0f, 0.0f})};
        match.fly_syringes(q);
        ASSERT_EQ(match.status.syringes.size(), 2u) << c.what;
        // The velocity takes the pull first and the position then moves by the new velocity. With
        // downward gravity the vertical speed becomes -50 + 160/60 = -47.33, so y goes from -200
        // to about -200.79; moving first would give -200.83.
        const Vector v{100.0f + c.pull.x * 160.0f * q, -50.0f + c.pull.y * 160.0f * q};
        const Syringe &s = match.status.syringes[0];
        EXPECT_FLOAT_EQ(s.velocity.x, v.x) << c.what;
        EXPECT_FLOAT_EQ(s.velocity.y, v.y) << c.what;
        EXPECT_FLOAT_EQ(s.position.x, v.x * q) << c.what;
        EXPECT_FLOAT_EQ(s.position.y, -200.0f + v.y * q) << c.what;
        EXPECT_FLOAT_EQ(s.life, 1.2f - q) << c.what;
        // The first syringe ends near x = 1.67 and the second started at 50, so a swapped list
        // would show here.
        EXPECT_EQ(match.status.syringes[1].position.x >= 50.0f, true) << "the list keeps its order";
    }
}

TEST(VersusSyringes, LifeRunsDownBeforeTheHitTest) {
    // A syringe right on fighter 1's hurtbox, with less life than the step or with more.
    for (const float life : {q * 0.5f, q, q * 2.0f}) {
        Match match = match_of({{"dorianvale", 0.0f}, {"gummet", -100.0f}});
        match.status.syringes = {syringe_at({-100.0f, 48.0f}, {0.0f, 0.0f}, life)};
        match.fly_syringes(q);
        const bool hit = life > q;
        // The list is empty in all three cases, but for different reasons: the life ran out or the
        // syringe was used up by its hit. The event, damage and dosage checks tell these apart.
        EXPECT_TRUE(match.status.syringes.empty()) << life;
        EXPECT_EQ(events_of<MatchEvent::Dosed>(match).size(), hit ? 1u : 0u) << life;
        EXPECT_EQ(match.fighters[1].damage > 0.0f, hit) << life;
        EXPECT_EQ(match.status.dosage[1], hit ? 3.0f : 0.0f) << life;
    }
}

TEST(VersusSyringes, TheGroundStopsThemOnTheirOwnLayerOnly) {
    World world;
    GroundObject block;
    block.options.kind = zoomfray::world::ground::GroundKind::Solid;
    block.points = {{200.0f, -100.0f}, {300.0f, -100.0f}, {300.0f, 0.0f}, {200.0f, 0.0f}};
    // The block goes into layer 0 only, which is what makes the layer of each syringe matter.
    world.layers[0].objects.push_back(block);
    struct Case {
        const char *what;
        Vector from;
        Vector velocity;
        std::uint8_t layer;
        bool kept;
    };
    // A speed of 600 covers about 10 units in one step, from y = 60 to about 70. The first and
    // last rows fly the same path and differ only in the layer, so the floor line too must not
    // stop a syringe on layer 3.
    const std::vector<Case> cases{
        {"crossing the floor line", {0.0f, 60.0f}, {0.0f, 600.0f}, 0, false},
        {"just above it", {0.0f, 50.0f}, {0.0f, 60.0f}, 0, true},
        {"ending inside the Solid block", {250.0f, -50.0f}, {0.0f, 0.0f}, 0, false},
        {"passing beside it", {150.0f, -50.0f}, {0.0f, 0.0f}, 0, true},
        {"on a layer the world does not have", {0.0f, 60.0f}, {0.0f, 600.0f}, 3, true},
    };
    for (const Case &c : cases) {
        Match match = match_of({{"dorianvale", 0.0f}}, {}, world);
        Syringe s = syringe_at(c.from, c.velocity);
        s.layer = c.layer;
        match.status.syringes = {s};
        match.fly_syringes(q);
        EXPECT_EQ(match.status.syringes.size(), c.kept ? 1u : 0u) << c.what;
        // A syringe ended by the ground goes silently: no Hit and no Dosed.
        EXPECT_TRUE(match.events.empty()) << c.what;
    }
}

TEST(VersusSyringes, PassTeammatesDodgersTheInvulnerableAndTheAway) {
    // Fighter 0 throws; fighters 1 to 3 stand on one spot under the syringe; the first that may be hit is.
    struct Case {
        const char *what;
        std::function<void(Match &)> setup;
        std::optional<std::size_t> victim;
    };
    const std::vector<Case> cases{
        {"the first in index order", [](Match &) {}, 1},
        {"a teammate is passed", [](Match &m) { m.fighters[1].team = m.fighters[0].team; }, 2},
        {"a dodger is passed", [](Match &m) { m.fighters[1].dodge = 0.1f; }, 2},
        {"the invulnerable are passed", [](Match &m) { m.fighters[1].invulnerable = 0.5f; }, 2},
        {"a waiting fighter is passed", [](Match &m) { m.fighters[1].standing = Standing::Waiting{1.0f}; },
         2},
        {"an out fighter is passed", [](Match &m) { m.fighters[1].standing = Standing::Out{}; }, 2},
        {"a hovering fighter is hit", [](Match &m) { m.fighters[1].standing = Standing::Hovering{1.0f}; }, 1},
        {"another layer is passed", [](Match &m) { m.fighters[1].character.state.layer = 1; }, 2},
        {"spent timers count as none",
         [](Match &m) {
             // Zero is the boundary: a fighter is spared only while a timer is above it.
             m.fighters[1].dodge = 0.0f;
             m.fighters[1].invulnerable = 0.0f;
         },
         1},
        {"all spared",
         [](Match &m) {
             m.fighters[1].dodge = 0.1f;
             m.fighters[2].invulnerable = 0.1f;
             m.fighters[3].team = m.fighters[0].team;
         },
         std::nullopt},
        {"a thrower no longer in the match spares nobody",
         [](Match &m) {
             // Index 9 is outside the four fighters, so there is no team to compare with, and even
             // a fighter on fighter 0's team is hit.
             m.status.syringes[0].thrower = 9;
             m.fighters[1].team = m.fighters[0].team;
         },
         1},
    };
    for (const Case &c : cases) {
        Rules rules;
        // Teams are on and all four fighters start on different ones, so a shared team exists only
        // where a setup makes it.
        rules.teams = true;
        Match match = match_of(
            {{"dorianvale", 0.0f, 0}, {"gummet", -100.0f, 1}, {"pip", -100.0f, 2}, {"wisp", -100.0f, 3}},
            rules);
        match.status.syringes = {syringe_at({-100.0f, 48.0f})};
        // The setup has to run after the syringe is placed, because one of them changes the
        // syringe's thrower.
        c.setup(match);
        match.fly_syringes(q);
        const auto dosed = events_of<MatchEvent::Dosed>(match);
        if (!c.victim) {
            EXPECT_TRUE(dosed.empty()) << c.what;
            // With nobody to hit, the syringe must stay in flight rather than be used up by those
            // it passed.
            EXPECT_EQ(match.status.syringes.size(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(dosed.size(), 1u) << c.what;
        EXPECT_EQ(dosed[0].fighter, *c.victim) << c.what;
        EXPECT_TRUE(match.status.syringes.empty()) << c.what;
        for (std::size_t i = 1; i < 4; ++i) {
            // Three fighters share the spot, yet one syringe doses just one of them; the others
            // must stay at 0.
            EXPECT_EQ(match.status.dosage[i], i == *c.victim ? 3.0f : 0.0f) << c.what << " slot " << i;
        }
    }
}

TEST(VersusSyringes, AHitIsTheThrowersPlainSpecialThenDosed) {
    Match match = match_of({{"dorianvale", 0.0f}, {"gummet", -100.0f}});
    // The second syringe is far from both fighters and shows that a hit removes only the syringe
    // that made it.
    match.status.syringes = {syringe_at({-100.0f, 48.0f}), syringe_at({1000.0f, -500.0f})};
    match.fly_syringes(q);

    // Hit, then Dosed; the other syringe flies on.
    ASSERT_EQ(match.events.size(), 2u);
    const auto *hit = match.events[0].get<MatchEvent::Hit>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->attacker, 0u);
    EXPECT_EQ(hit->victim, 1u);
    // Fighter 0 has no running attack here, so the strength must come from the table's plain
    // special.
    EXPECT_FLOAT_EQ(hit->strength, attacks::table[attacks::special].strength);
    ASSERT_NE(match.events[1].get<MatchEvent::Dosed>(), nullptr);
    EXPECT_EQ(match.events[1].get<MatchEvent::Dosed>()->fighter, 1u);
    ASSERT_EQ(match.status.syringes.size(), 1u);
    EXPECT_FLOAT_EQ(match.status.syringes[0].position.x, 1000.0f);

    // A still thrower at charge 0: base 7 × the special's power.
    const Fighter &v = match.fighters[1];
    EXPECT_FLOAT_EQ(v.damage, 7.0f * match.fighters[0].special.power);
    EXPECT_EQ(v.last_hitter, 0u);
    EXPECT_GT(v.stun, 0.0f);
    EXPECT_EQ(match.fighters[0].stats.hits, 1u);
}

TEST(VersusSyringes, TwoHitsInOneStepApplyTwiceAndLeaveThreeSeconds) {
    Match match = match_of({{"dorianvale", 0.0f}, {"gummet", -100.0f}});
    // Some dosage is left from before. A hit sets the time to 3 and does not add to it, so two
    // hits give 3, not 1 + 3 + 3 = 7.
    match.status.dosage[1] = 1.0f;
    match.status.syringes = {syringe_at({-100.0f, 48.0f}), syringe_at({-98.0f, 40.0f})};
    match.fly_syringes(q);
    EXPECT_EQ(events_of<MatchEvent::Hit>(match).size(), 2u);
    EXPECT_EQ(events_of<MatchEvent::Dosed>(match).size(), 2u);
    EXPECT_EQ(match.fighters[0].stats.hits, 2u);
    EXPECT_EQ(match.status.dosage[1], 3.0f);
    EXPECT_TRUE(match.status.syringes.empty());

    // The dosage pass of the same step then runs it down by one step.
    match.pace_dosage(q);
    // One step takes 1/60 off, which leaves about 2.983 seconds and a ratio of about 0.994 to the
    // full 3.
    EXPECT_FLOAT_EQ(match.status.dosage[1], 3.0f - q);
    EXPECT_TRUE(match.status.pace[1].dosed);
    EXPECT_FLOAT_EQ(match.status.dosage_ratio(1), (3.0f - q) / 3.0f);
}

TEST(VersusSyringes, TheSimulationFliesThemAndRunsTheDosageOnItsOwnStep) {
    for (const float slow : {0.0f, 1.0f}) {
        Match match = match_of({{"dorianvale", 0.0f}, {"gummet", -300.0f}});
        // The stage is set by hand so that simulate runs the fight at once.
        match.stage = zoomfray::versus::battle::Stage::Fight{};
        match.slow_motion = slow;
        match.status.syringes = {syringe_at({500.0f, -300.0f}, {120.0f, 0.0f})};
        match.status.dosage[1] = 2.0f;
        match.simulate({}, q);
        // While slow motion runs, a step counts for a twentieth: the syringe moves 120 × 0.05/60 =
        // 0.1 units instead of 2. Life and dosage must shrink by the same small step, or slow
        // motion would cut them short.
        const float step = slow > 0.0f ? 0.05f * q : q;
        ASSERT_EQ(match.status.syringes.size(), 1u) << slow;
        EXPECT_FLOAT_EQ(match.status.syringes[0].life, 1.2f - step) << slow;
        EXPECT_FLOAT_EQ(match.status.syringes[0].position.x, 500.0f + 120.0f * step) << slow;
        EXPECT_FLOAT_EQ(match.status.dosage[1], 2.0f - step) << slow;
        EXPECT_TRUE(match.status.pace[1].dosed) << slow;
    }
}

} // namespace
