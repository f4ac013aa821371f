/*
 * Checks match-run's report on values built by hand, so no match has to be played. Event and
 * result lines are compared as exact strings. The fighter hash is compared with one computed here
 * from the same fields in the same order, and must then change when a single field changes. Any
 * change to the wording, the rounding or the order of hashed fields has to be made here too.
 */
#include "report.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace {

using zoomfray::character::Character;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::device::Device;

// Row order matters: the loop below expects row N to hold the event whose tag is N, so a new event
// needs its row at the matching place.
TEST(MatchRunReport, EveryEventPrintsItsNameAndPayload) {
    // Prints as the bare word nan, without the three decimals the other floats get.
    const float nan = std::nanf("");
    struct Case {
        MatchEvent event;
        const char *text;
    };
    // The rows also pin the rounding: 1283.6567 prints as 1283.657, and −0.0001 would round to
    // −0.000 but has to print as 0.000.
    const std::vector<Case> cases{
        {MatchEvent::Countdown{3}, "Countdown seconds=3"},
        {MatchEvent::Start{}, "Start"},
        {MatchEvent::Attack{2, 11}, "Attack fighter=2 key=11"},
        {MatchEvent::Hit{0, 1, 0.4f, 7.25f, 512.0f, {-0.0001f, 64.0f}, {0.6f, -0.8f}},
         "Hit attacker=0 victim=1 strength=0.400 damage=7.250 bonus=512.000 position=0.000,64.000 "
         "direction=0.600,-0.800"},
        {MatchEvent::KnockOut{1, {1283.6567f, 141.0f}, false, 0},
         "KnockOut fighter=1 position=1283.657,141.000 credited=false by=0"},
        {MatchEvent::Charged{3}, "Charged fighter=3"},
        {MatchEvent::Release{1, 0.5f, true}, "Release fighter=1 level=0.500 full=true"},
        {MatchEvent::Splat{1, 0, 2, 500.0f, 5.125f, {10.0f, -2.5f}, {1.0f, 0.0f}},
         "Splat fighter=1 by=0 surface=2 speed=500.000 damage=5.125 position=10.000,-2.500 "
         "direction=1.000,0.000"},
        {MatchEvent::Dodge{0, 1, {1.0f, 2.0f}}, "Dodge fighter=0 attacker=1 position=1.000,2.000"},
        {MatchEvent::Impact{nan, 0, 1, {0.0f, 0.0f}, {0.0f, -1.0f}},
         "Impact speed=nan first=0 second=1 position=0.000,0.000 direction=0.000,-1.000"},
        {MatchEvent::Respawn{2}, "Respawn fighter=2"},
        {MatchEvent::Eliminated{1}, "Eliminated fighter=1"},
        {MatchEvent::TimeUp{}, "TimeUp"},
        {MatchEvent::SuddenDeath{}, "SuddenDeath"},
        {MatchEvent::Transform{0, true}, "Transform fighter=0 generic=true"},
        {MatchEvent::Revert{0}, "Revert fighter=0"},
        {MatchEvent::Dosed{3}, "Dosed fighter=3"},
        {MatchEvent::ImpactKnockOut{1, 800.0f, {5.0f, 6.0f}, {-1.0f, 0.0f}, true, 0},
         "ImpactKnockOut fighter=1 speed=800.000 position=5.000,6.000 normal=-1.000,0.000 credited=true "
         "by=0"},
        {MatchEvent::Recover{1}, "Recover fighter=1"},
        {MatchEvent::End{false, 2}, "End draw=false winner=2"},
    };
    // Fails before the loop if a row is missing or added; the tag check then catches swapped or
    // doubled rows.
    ASSERT_EQ(cases.size(), 20u);
    for (std::size_t tag = 0; tag < cases.size(); ++tag) {
        EXPECT_EQ(cases[tag].event.tag(), tag);
        EXPECT_EQ(matchrun::event_text(cases[tag].event), cases[tag].text);
    }
}

// The stage is set directly on a match without fighters, so the text has to come from the stage
// alone. The 12.0 is expected nowhere in the output.
TEST(MatchRunReport, ResultNamesTheWinnerOrTheDrawWithTheRanking) {
    Match match(zoomfray::world::World{}, Rules{}, {});
    EXPECT_EQ(matchrun::result_text(match), "result unfinished");
    match.stage = Stage::Finished{{2, 0, 1}, 12.0f, false, 3};
    EXPECT_EQ(matchrun::result_text(match), "result winner=3 ranking=2,0,1");
    // The winner field still holds 0 here, yet a draw must not print it.
    match.stage = Stage::Finished{{1, 0}, 12.0f, true, 0};
    EXPECT_EQ(matchrun::result_text(match), "result draw ranking=1,0");
}

TEST(MatchRunReport, TheHashCoversMotionDamageAndStocks) {
    std::vector<std::pair<Entrant, Character>> pairs;
    for (int i = 0; i < 2; ++i) {
        pairs.emplace_back(Entrant{"nobody", 0, Device::arrow_keys()},
                           Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    Match match(zoomfray::world::World{}, Rules{}, std::move(pairs));
    // Captures the match by reference and starts a fresh hash per call, so each call covers the
    // fighters as they are at that moment.
    const auto hash_of = [&] {
        pictor::text::hash::Fnv1a hash;
        matchrun::hash_fighters(hash, match);
        return hash.finish();
    };
    // 2 × (5 floats + 1 byte) fed byte by byte.
    pictor::text::hash::Fnv1a expected;
    for (const auto &f : match.fighters) {
        const auto &m = f.character.state.movement;
        for (const float v : {m.transform.position.x, m.transform.position.y, m.movement.velocity.x,
                              m.movement.velocity.y, f.damage}) {
            const auto bits = std::bit_cast<std::uint32_t>(v);
            // Lowest byte first: 1.0f has the bits 0x3F800000 and goes in as 00, 00, 80, 3F.
            for (int shift = 0; shift < 32; shift += 8) {
                expected.write_u8(static_cast<std::uint8_t>(bits >> shift));
            }
        }
        expected.write_u8(f.stocks);
    }
    const std::uint64_t base = hash_of();
    EXPECT_EQ(base, expected.finish());

    match.fighters[1].damage = 1.0f;
    const std::uint64_t damaged = hash_of();
    EXPECT_NE(damaged, base);
    // Compared with `damaged` rather than `base`, because the damage of 1.0 stays in place and
    // would alone make the hash differ from `base`.
    match.fighters[1].stocks = 2;
    EXPECT_NE(hash_of(), damaged);
    match.fighters[1].stocks = 3;
    match.fighters[0].character.state.movement.movement.velocity.y = 1.0f;
    EXPECT_NE(hash_of(), damaged);
}

} // namespace
