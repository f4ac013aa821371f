/*
 * Checks how a Match is set up and the small rules its fighters carry. The first tests build a
 * Match from a world, rules and entrants, and look at the slots, spawns, teams, stocks and roster
 * values that come out. The later ones work on a lone Character or Fighter: resetting it onto a
 * marker, crediting its last hitter, turning a hold into a charge level and placing its hurtbox.
 * No match is stepped forward here; the state is written directly and then read back.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::Mode;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::device::Device;
using zoomfray::world::World;
using zoomfray::world::markers::Marker;
namespace battle = zoomfray::versus::battle;

using Pairs = std::vector<std::pair<Entrant, Character>>;

Pairs entrants(std::initializer_list<const char *> ids) {
    Pairs out;
    for (const char *id : ids) {
        // The characters start at (500, 500), away from the spawns used here, so a position check
        // passes only if the Match has moved them.
        out.emplace_back(Entrant{id, 0, Device::arrow_keys()}, Character({500.0f, 500.0f}, vellum::Shapes{}));
    }
    return out;
}

TEST(VersusMatch, FiveEntrantsGiveFourFightersOnTheirSpawns) {
    Match match(World{}, Rules{}, entrants({"gummet", "darkelf", "quillo", "numbrix", "sylvane"}));
    ASSERT_EQ(match.fighters.size(), 4u);
    const std::vector<std::string> ids{"gummet", "darkelf", "quillo", "numbrix"};
    for (std::size_t i = 0; i < 4; ++i) {
        const Fighter &f = match.fighters[i];
        EXPECT_EQ(f.id, ids[i]);
        // In a free for all the slot number becomes the team, which makes every pair of fighters
        // opponents.
        EXPECT_EQ(f.team, i) << "free for all although every entrant says team 0";
        EXPECT_EQ(f.character.state.movement.transform.position, match.arena.spawn(i).position);
        EXPECT_EQ(f.stocks, 3);
        EXPECT_EQ(f.standing, Standing{Standing::Fighting{}});
        EXPECT_EQ(f.special, zoomfray::combat::special::for_character(ids[i]));
    }
    EXPECT_EQ(match.stage, Stage{Stage::Countdown{3.0f}});
    EXPECT_TRUE(match.events.empty());
    EXPECT_TRUE(match.pending_knockouts.empty());
    EXPECT_EQ(match.status, battle::status::Status{});
    EXPECT_EQ(match.elapsed, 0.0f);
    EXPECT_EQ(match.slow_motion, 0.0f);
    EXPECT_EQ(match.arena, zoomfray::versus::arena::Arena::of(World{}));
}

TEST(VersusMatch, SpawnsWrapAndTeamsAreKeptWhenAsked) {
    World world;
    world.arena.spawns = {Marker{{10.0f, 20.0f}, 0}, Marker{{30.0f, 40.0f}, 2}};
    Pairs pairs = entrants({"a", "b", "c"});
    pairs[0].first.team = 1;
    pairs[1].first.team = 1;
    pairs[2].first.team = 0;
    Rules rules;
    rules.teams = true;
    Match match(world, rules, std::move(pairs));
    ASSERT_EQ(match.fighters.size(), 3u);
    // Two spawns serve three fighters, so the third wraps around to the first: 2 modulo 2 is 0.
    EXPECT_EQ(match.fighters[2].character.state.movement.transform.position, (Vector{10.0f, 20.0f}));
    EXPECT_EQ(match.fighters[1].character.state.layer, 2);
    EXPECT_EQ(match.fighters[0].team, 1);
    EXPECT_EQ(match.fighters[1].team, 1);
    EXPECT_EQ(match.fighters[2].team, 0);
}

TEST(VersusMatch, StocksByMode) {
    struct Case {
        Mode mode;
        std::uint8_t stocks;
    };
    // A stock match gives at least one stock even when the rules say 0. A timed match fills in
    // 255, the largest value the type holds.
    for (const Case &c :
         std::vector<Case>{{Mode::Stock{0}, 1}, {Mode::Stock{5}, 5}, {Mode::Time{60.0f}, 255}}) {
        Rules rules;
        rules.mode = c.mode;
        const Match match(World{}, rules, entrants({"gummet", "pip"}));
        for (const Fighter &f : match.fighters) {
            EXPECT_EQ(f.stocks, c.stocks);
        }
    }
}

TEST(VersusMatch, RosterDerivedWeightFormAndSpecial) {
    const Match match(World{}, Rules{}, entrants({"nobody", "zephrine", "gummet"}));
    const Fighter &stranger = match.fighters[0];
    // An id that is not in the roster gets neutral values: weight 1, the generic form and the
    // default special.
    EXPECT_EQ(stranger.weight, 1.0f);
    EXPECT_TRUE(stranger.generic_form);
    EXPECT_EQ(stranger.special, zoomfray::combat::special::default_special());
    EXPECT_FALSE(match.fighters[1].generic_form) << "the one fighter with a form of its own";
    EXPECT_TRUE(match.fighters[2].generic_form);
    for (const auto &def : zoomfray::roster::ROSTER) {
        // A roster weight of 3 is neutral and each step away from it counts 0.08, so 5 would give
        // 2 × 0.08 + 1 = 1.16.
        EXPECT_FLOAT_EQ(battle::weight_of(zoomfray::roster::ROSTER, def.id),
                        (def.stats.weight - 3.0f) * 0.08f + 1.0f)
            << def.id;
        // The result is true for a fighter without a form of its own, hence the negation.
        EXPECT_EQ(battle::transformation_of(zoomfray::roster::ROSTER, def.id), !def.form.has_value())
            << def.id;
    }
    // The capital letter keeps the id from matching, so the weight is the 1 of an unknown id.
    EXPECT_EQ(battle::weight_of(zoomfray::roster::ROSTER, "Gummet"), 1.0f);
}

TEST(VersusMatch, PlaceStandsTheCharacterAtRestOnTheMarker) {
    Character c({0.0f, 0.0f}, vellum::Shapes{});
    // A reference into the character, so the checks after place read the new state through the
    // same name. The lines below give these fields values unlike those at rest, so that a field
    // place forgot would show.
    auto &m = c.state.movement;
    m.transform.rotor = {0.0f, 1.0f};
    m.movement = {{100.0f, -50.0f}, {3.0f}};
    m.resume_velocity = Vector{1.0f, 1.0f};
    m.tumble = 6.0f;
    m.hold = 0.5f;
    m.rebound_normal = {0.0f, -1.0f};
    m.wall_peak = 40.0f;
    m.wall_peak_age = 0.1f;
    m.rebounded = true;
    c.state.points[0] = PointState::Ground{0, 0, 0.5f, zoomfray::side::Side::Left};
    c.state.support = Vector{0.0f, -1.0f};
    c.state.wedged = true;
    c.state.surface_class = 1;
    c.state.dashes_left = 0;
    c.state.stun = 0.25f;

    battle::place(c, Marker{{70.0f, -30.0f}, 4});
    EXPECT_EQ(m.transform.position, (Vector{70.0f, -30.0f}));
    EXPECT_EQ(m.transform.rotor, (quadrel::rotor::Rotor{1.0f, 0.0f}));
    EXPECT_EQ(m.movement, (kinema::movement::Movement{}));
    EXPECT_FALSE(m.resume_velocity || m.impact || m.rebound || m.tumble || m.contact);
    EXPECT_EQ(m.hold, 0.0f);
    EXPECT_EQ(m.rebound_normal, (Vector{0.0f, 0.0f}));
    EXPECT_EQ(m.wall_peak, 0.0f);
    // Infinity means that no wall peak has been recorded; an age of 0 would read as one from this
    // very moment.
    EXPECT_EQ(m.wall_peak_age, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(m.rebounded);
    EXPECT_EQ(c.state.layer, 4);
    EXPECT_FALSE(c.state.support.has_value());
    EXPECT_FALSE(c.state.wedged);
    EXPECT_EQ(c.state.surface_class, 255);
    // Taken after place, because the rest positions depend on the new transform. The points must
    // be free even though one was on the ground, or it would still refer to ground on the old
    // layer.
    const auto rest = c.positions(c.stance_size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(c.state.points[i], PointState{PointState::Free{rest[i]}}) << i;
    }
    // Dashes and timers stay.
    EXPECT_EQ(c.state.dashes_left, 0u);
    EXPECT_EQ(c.state.stun, 0.25f);
}

TEST(VersusMatch, CreditLastsFourSeconds) {
    Fighter f(Character({0.0f, 0.0f}, vellum::Shapes{}));
    EXPECT_FALSE(f.credit().first);
    f.last_hitter = 2;
    f.since_hit = 4.0f;
    // The limit is inclusive: 4.0 s still counts. Past it only the flag turns false, and the pair
    // goes on naming fighter 2, so callers must test the flag first.
    EXPECT_EQ(f.credit(), (std::pair<bool, std::size_t>{true, 2}));
    f.since_hit = 4.01f;
    EXPECT_EQ(f.credit(), (std::pair<bool, std::size_t>{false, 2}));
}

TEST(VersusMatch, ChargeLevelOfTheHold) {
    Fighter f(Character({0.0f, 0.0f}, vellum::Shapes{}));
    struct Case {
        float hold;
        float level;
    };
    // The first 0.2 s count as no charge, and the rest is measured against the charge time of 1 s:
    // (0.6 - 0.2) / (1 - 0.2) = 0.5. The result is held between 0 and 1, so 7 s gives 1.
    for (const Case &c : std::vector<Case>{
             {0.0f, 0.0f}, {0.19f, 0.0f}, {0.2f, 0.0f}, {0.6f, 0.5f}, {1.0f, 1.0f}, {7.0f, 1.0f}}) {
        f.hold = c.hold;
        EXPECT_FLOAT_EQ(battle::charge_level(f), c.level) << c.hold;
    }
    // A charge time at or below 0.2 s: any hold past 0.2 s is a full charge.
    f.special.charge_time = 0.1f;
    f.hold = 0.3f;
    EXPECT_EQ(battle::charge_level(f), 1.0f);
}

TEST(VersusMatch, HurtboxStandsOnTheBodyAndHalvesWhenCrouched) {
    Fighter f(Character({10.0f, 20.0f}, vellum::Shapes{}));
    // The position is at the feet, and the centre lies half a height above it: 20 - 16 = 4. A
    // crouch halves the height alone, so the centre drops to 20 - 8 = 12 and the half width stays
    // 6.
    EXPECT_EQ(f.hurtbox(), (zoomfray::combat::geometry::Rect{{10.0f, 4.0f}, {6.0f, 16.0f}, {1.0f, 0.0f}}));
    f.character.state.crouched = true;
    EXPECT_EQ(f.hurtbox(), (zoomfray::combat::geometry::Rect{{10.0f, 12.0f}, {6.0f, 8.0f}, {1.0f, 0.0f}}));
    // Turned a quarter (gravity towards -x): up is (1, 0) and the axis points down the screen.
    f.character.state.crouched = false;
    f.character.state.movement.transform.rotor = {0.0f, 1.0f};
    // The half sizes belong to the box's own axes and do not change with the turn; the centre
    // moves 16 px along the new up direction, from x = 10 to 26.
    EXPECT_EQ(f.hurtbox(), (zoomfray::combat::geometry::Rect{{26.0f, 20.0f}, {6.0f, 16.0f}, {0.0f, 1.0f}}));
}

} // namespace
