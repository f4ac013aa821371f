// The spell state: casters from the roster, charges, the spells of match hits, casting with its cap
// and seeds, bolt tracking and ageing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "versus_match_fixture.hpp"
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/magic.hpp>
#include <zoomfray/roster/roster.hpp>

namespace {

namespace magic = zoomfray::fx::magic;
using quadrel::vector::Vector;
using versus_fixture::Match;
using versus_fixture::MatchEvent;
using zoomfray::character::animation::AnimationKey;

// Sets only the action and the key, which is enough to decide whether a hit by this fighter casts
// a spell. The attack timings keep their defaults.
void perform(Match &match, std::size_t fighter, AnimationKey key) {
    auto &animator = match.fighters[fighter].character.animator;
    animator.action = zoomfray::character::animator::ActionKind::Attack;
    animator.key = key;
}

// Victim and position are fixed, so a test varies only who hits and how hard. The position (3, 4)
// must turn up again as the place of the spell.
MatchEvent hit(std::uint64_t attacker, float strength) {
    MatchEvent::Hit h;
    h.attacker = attacker;
    h.victim = 1;
    h.strength = strength;
    h.position = {3, 4};
    return MatchEvent{h};
}

} // namespace

// Roster colours are bytes and caster colours run from 0 to 1, hence the division by 255. A name
// that the roster lacks still gives a usable caster, with a default colour and a scale of 1.
TEST(FxMagic, CastersComeFromTheRoster) {
    const auto *def = zoomfray::roster::find("quillo");
    ASSERT_NE(def, nullptr);
    const magic::Caster quillo = magic::Caster::of("quillo", true);
    EXPECT_EQ(quillo.special, zoomfray::combat::special::for_character("quillo"));
    EXPECT_FLOAT_EQ(quillo.color.r, def->color[0] / 255.0f);
    EXPECT_FLOAT_EQ(quillo.color.b, def->color[2] / 255.0f);
    EXPECT_EQ(quillo.scale, def->attack_time_scale);
    EXPECT_TRUE(quillo.in_match);
    const magic::Caster stranger = magic::player("nobody");
    EXPECT_EQ(stranger.color.g, 0.8f);
    EXPECT_EQ(stranger.scale, 1.0f);
    EXPECT_FALSE(stranger.in_match);

    zoomfray::fx::Fx fx;
    // A charge is planted first to show that changing the casters drops the charges that belonged
    // to the old ones.
    fx.magic.charges = {1};
    fx.set_casters(std::vector<std::string>{"gummet"}, false);
    ASSERT_EQ(fx.magic.casters.size(), 1u);
    EXPECT_FALSE(fx.magic.casters[0].in_match);
    EXPECT_TRUE(fx.magic.charges.empty());
    fx.set_casters(std::vector<std::string>{}, false);
    EXPECT_TRUE(fx.magic.casters.empty());
}

// The expected charge is (hold − 0.2) / (full − 0.2), kept between 0 and 1.
TEST(FxMagic, ChargesStartAfterAFifthOfASecondAndReadZeroWhenAway) {
    struct Case {
        float hold;
        float full;
        bool out;
        float charge;
    };
    // Worked for the third case: (0.7 − 0.2) / (1.2 − 0.2) = 0.5. In the fourth, full is 0.2 and
    // the divisor would be zero, yet a hold beyond 0.2 must read as fully charged. The fifth would
    // be well charged but the fighter is out, and the last is held at 1.
    const Case cases[] = {{0.1f, 1.0f, false, 0.0f}, {0.2f, 1.0f, false, 0.0f}, {0.7f, 1.2f, false, 0.5f},
                          {0.3f, 0.2f, false, 1.0f}, {0.9f, 1.0f, true, 0.0f},  {5.0f, 1.0f, false, 1.0f}};
    std::vector<zoomfray::versus::battle::Fighter> fighters;
    for (const Case &c : cases) {
        fighters.emplace_back(zoomfray::character::Character({0, 0}, vellum::Shapes{}));
        fighters.back().hold = c.hold;
        fighters.back().special.charge_time = c.full;
        if (c.out) {
            fighters.back().standing = zoomfray::versus::battle::Standing::Out{};
        }
    }
    magic::Magic m;
    m.set_charges(fighters);
    // A fighter who is out still takes a slot, so that index i of the charges stays with index i
    // of the fighters.
    ASSERT_EQ(m.charges.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(m.charges[i], cases[i].charge, 1e-6f) << i;
    }
}

// Of the five hits, the second comes from a kick and the fourth from fighter 7, who does not
// exist. Neither casts, which leaves the first, third and fifth in that order.
TEST(FxMagic, SpecialHitsCastSpellsInEventOrder) {
    Match match = versus_fixture::match_of({{"quillo", -50}, {"gummet", 50}});
    perform(match, 0, AnimationKey::SpecialSide);
    perform(match, 1, AnimationKey::Kick);
    const MatchEvent events[] = {hit(0, 2.0f), hit(1, 2.0f), hit(0, -1.0f), hit(7, 1.0f),
                                 hit(0, std::nanf(""))};
    const auto spells = magic::spells(events, match);
    ASSERT_EQ(spells.size(), 3u);
    // Strength 2 is limited to 1.55, while a negative strength and NaN both end at 0.8.
    EXPECT_FLOAT_EQ(spells[0].strength, 1.55f);
    EXPECT_FLOAT_EQ(spells[1].strength, 0.8f);
    EXPECT_FLOAT_EQ(spells[2].strength, 0.8f);
    EXPECT_EQ(spells[0].at, (Vector{3, 4}));
    EXPECT_EQ(spells[0].color.r, magic::roster_color("quillo").r);

    zoomfray::fx::Fx fx;
    fx.cast_spells(events, match);
    EXPECT_EQ(fx.magic.impacts.size(), 3u);
    // The overload without a list reads the events stored in the match and must find the same
    // three spells.
    match.events.assign(std::begin(events), std::end(events));
    EXPECT_EQ(magic::spells(match).size(), 3u);
}

// Seventeen casts are one more than the cap, so the very first is dropped. The front is then the
// second cast, whose seed is one step on, and the back is the cast at x = 16. The seed moves on
// with each cast, whether or not an old impact is dropped.
TEST(FxMagic, CastingKeepsTheNewestSixteenWithSteppedSeeds) {
    magic::Magic m;
    for (int i = 0; i < 3; ++i) {
        m.cast({});
    }
    EXPECT_EQ(m.next_seed, 0xDAA66D2Bu);
    for (int i = 3; i < 17; ++i) {
        m.cast({{float(i), 0}});
    }
    ASSERT_EQ(m.impacts.size(), 16u);
    EXPECT_EQ(m.impacts.front().seed, magic::SEED_STEP);
    EXPECT_EQ(m.impacts.back().spell.at.x, 16.0f);
    EXPECT_EQ(m.impacts.back().age, 0.0f);
}

// The first impact ages 0.3 + 0.25 = 0.55 and is removed on reaching the limit. The second was
// cast in between and has lived only 0.25.
TEST(FxMagic, ImpactsLastFiftyFiveHundredths) {
    magic::Magic m;
    m.cast({});
    m.update(0.3f);
    m.cast({});
    m.update(0.25f);
    ASSERT_EQ(m.impacts.size(), 1u);
    EXPECT_FLOAT_EQ(m.impacts[0].age, 0.25f);
}

// A bolt is known by its id from one call to the next. Each call is taken as the full set of bolts
// in flight, so an id that is absent from it has vanished and leaves an impact at its last point.
TEST(FxMagic, BoltsKeepTwelvePointsAndCastWhereTheyVanish) {
    magic::Magic m;
    m.set_casters(std::vector{magic::Caster::of("quillo", true), magic::player("gummet")});
    for (int i = 0; i < 20; ++i) {
        const magic::Sighting seen[] = {{7, {float(i), 0}}, {9, {0, float(i)}}};
        m.track_bolts(seen);
    }
    ASSERT_EQ(m.bolts.size(), 2u);
    ASSERT_EQ(m.bolts[0].trail.size(), 12u);
    // Twenty points at x = 0 to 19 were seen, and the last twelve are 8 to 19.
    EXPECT_EQ(m.bolts[0].trail.front().x, 8.0f);
    EXPECT_EQ(m.bolts[0].trail.back().x, 19.0f);
    EXPECT_TRUE(m.impacts.empty());

    const magic::Sighting only_nine[] = {{9, {0, 20}}, {9, {0, 21}}};
    m.track_bolts(only_nine);
    ASSERT_EQ(m.bolts.size(), 1u);
    EXPECT_EQ(m.bolts[0].id, 9u);
    EXPECT_EQ(m.bolts[0].trail.back().y, 21.0f); // both sightings join the same bolt
    ASSERT_EQ(m.impacts.size(), 1u);
    EXPECT_EQ(m.impacts[0].spell.at, (Vector{19, 0}));
    EXPECT_EQ(m.impacts[0].spell.strength, 0.8f);
    EXPECT_EQ(m.impacts[0].spell.color.r, magic::roster_color("gummet").r); // the run's caster

    // Replacing the casters also drops the impact of bolt 7, so the single impact counted below is
    // that of bolt 9. With no caster to take a colour from, it falls back to the default colour.
    m.set_casters(std::vector<magic::Caster>{});
    m.track_bolts(only_nine);
    m.track_bolts({});
    ASSERT_EQ(m.impacts.size(), 1u);
    EXPECT_EQ(m.impacts[0].spell.color.g, magic::DEFAULT_COLOR.g);
}

TEST(FxMagic, ClearKeepsTheCasters) {
    magic::Magic m;
    m.set_casters(magic::Caster::of("gummet", true));
    // The charges are filled after set_casters because that call empties them.
    m.charges = {1};
    m.cast({});
    m.bolts.push_back({});
    m.clear();
    EXPECT_EQ(m.casters.size(), 1u);
    EXPECT_TRUE(m.charges.empty() && m.impacts.empty() && m.bolts.empty());
    m.set_casters(std::optional<magic::Caster>{});
    EXPECT_TRUE(m.casters.empty());
}

// The first argument is the attack key and the second the tag of the move. The keys 8 to 11 are
// specials; key 10 differs only for tag 1, which gives a Spiral where the others give a Streak. A
// key or tag outside these ranges falls back to Plain.
TEST(FxMagic, SpellKindsOfTheSpecialVariants) {
    using K = magic::SpellKind;
    const K common[] = {K::Spiral, K::Streak, K::Comet, K::Plain, K::Nova};
    const K up[] = {K::Spiral, K::Spiral, K::Comet, K::Plain, K::Nova};
    for (std::uint8_t tag = 0; tag < 5; ++tag) {
        EXPECT_EQ(magic::kind_of(8, tag), common[tag]);
        EXPECT_EQ(magic::kind_of(9, tag), common[tag]);
        EXPECT_EQ(magic::kind_of(11, tag), common[tag]);
        EXPECT_EQ(magic::kind_of(10, tag), up[tag]);
    }
    EXPECT_EQ(magic::kind_of(3, 0), K::Plain);
    EXPECT_EQ(magic::kind_of(8, 9), K::Plain);
}

// The hand is found from the position and the given direction: with (1, 0) it lies 14.4 to the
// right, at 10 + 14.4 = 24.4, and 19.84 above the position, as y grows downwards. The flag of
// forward turns the facing round.
TEST(FxMagic, HandFacingAndForward) {
    zoomfray::character::Character c({10, 100}, vellum::Shapes{});
    c.state.movement.transform.position = {10, 100};
    const Vector f = magic::facing(c);
    EXPECT_NEAR(std::hypot(f.x, f.y), 1.0f, 1e-6f);
    EXPECT_EQ(magic::forward(c, true), -f);
    EXPECT_EQ(magic::forward(c, false), f);
    const Vector h = magic::hand(c, {1, 0});
    EXPECT_NEAR(h.x, 24.4f, 1e-4f);
    EXPECT_NEAR(h.y, 100.0f - 16.0f - 3.84f, 1e-4f);
}
