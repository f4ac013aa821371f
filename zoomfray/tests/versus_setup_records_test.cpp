/*
 * Checks the small value types a versus battle is set up from and reports through: stock counts,
 * dosage and meter ratios, event tags and the entrant list a challenge expands to. Each test
 * builds its values by hand and compares exact results, mostly at the edges where clamping,
 * capping or wrap-around decides the answer. The challenge tests go through Challenge::entrants,
 * which takes the player and optionally a roster, and gives back the player first with the
 * opponents after. The tests share no changing state, so they can run in any order.
 */
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/events.hpp>
#include <zoomfray/versus/battle/rules.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/versus/challenge.hpp>
#include <zoomfray/versus/meter.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Mode;
using zoomfray::versus::battle::status::Status;
using zoomfray::versus::challenge::Challenge;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;
using zoomfray::versus::meter::Meter;

TEST(VersusRecords, StockZeroCountsAsOneAndTimeModeGives255) {
    EXPECT_EQ(Mode{Mode::Stock{0}}.starting_stocks(), 1);
    EXPECT_EQ(Mode{Mode::Stock{1}}.starting_stocks(), 1);
    EXPECT_EQ(Mode{Mode::Stock{3}}.starting_stocks(), 3);
    EXPECT_EQ(Mode{Mode::Stock{255}}.starting_stocks(), 255);
    // Time mode gives the same answer as Stock{255}, so a caller cannot tell the two apart by this
    // number alone.
    EXPECT_EQ(Mode{Mode::Time{120.0f}}.starting_stocks(), 255);
}

TEST(VersusRecords, DosageRatioPerSlot) {
    Status status;
    // The expected ratios fit a full dose of 3: 1.5 / 3 gives 0.5, 4.5 / 3 = 1.5 is cut to 1, and
    // the negative dose ends at 0.
    status.dosage = {3.0f, 4.5f, 1.5f, -1.0f};
    EXPECT_EQ(status.dosage_ratio(0), 1.0f);
    EXPECT_EQ(status.dosage_ratio(1), 1.0f) << "clamped";
    EXPECT_EQ(status.dosage_ratio(2), 0.5f);
    EXPECT_EQ(status.dosage_ratio(3), 0.0f);
    // Only four doses are given, yet slots 4 and 5 must still answer 0.
    EXPECT_EQ(status.dosage_ratio(4), 0.0f);
    EXPECT_EQ(status.dosage_ratio(5), 0.0f);
    EXPECT_TRUE(status.dosed(2));
    EXPECT_FALSE(status.dosed(3));
    EXPECT_FALSE(status.dosed(5));
}

TEST(VersusRecords, MeterRatioAndGains) {
    Meter meter;
    meter.charge = 40.0f;
    EXPECT_EQ(meter.ratio(), 0.4f);
    // 40 + 59.9 stops just short of the cap, while the next gain would reach 106.9 and is cut to
    // 100.
    meter.gain(59.9f);
    EXPECT_FLOAT_EQ(meter.charge, 99.9f);
    meter.gain(7.0f);
    EXPECT_EQ(meter.charge, 100.0f) << "capped";
    EXPECT_EQ(meter.ratio(), 1.0f);

    // Starting afresh puts the charge back to 0, which the check after the gain of 50 relies on.
    meter = Meter{};
    meter.transformed = true;
    meter.length = 6.0f;
    meter.left = 3.0f;
    EXPECT_EQ(meter.ratio(), 0.5f) << "3 s into a 6 s transformation";
    meter.gain(50.0f);
    EXPECT_EQ(meter.charge, 0.0f) << "no charge while transformed";
    // With no length, 0 left still gives 0, but 1 left over a tiny step is huge and gets capped at
    // 1.
    meter.length = 0.0f;
    meter.left = 0.0f;
    EXPECT_EQ(meter.ratio(), 0.0f) << "a zero length divides by the smallest step";
    meter.left = 1.0f;
    EXPECT_EQ(meter.ratio(), 1.0f);
}

TEST(VersusRecords, EventTagsFollowTheirOrder) {
    using E = MatchEvent;
    // The position in this list is the expected tag, 0 to 19, so a new event must go in at the
    // place its tag has.
    const std::vector<MatchEvent> events{
        E::Countdown{3}, E::Start{},      E::Attack{},         E::Hit{},         E::KnockOut{},
        E::Charged{},    E::Release{},    E::Splat{},          E::Dodge{},       E::Impact{},
        E::Respawn{},    E::Eliminated{}, E::TimeUp{},         E::SuddenDeath{}, E::Transform{},
        E::Revert{},     E::Dosed{},      E::ImpactKnockOut{}, E::Recover{},     E::End{},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].tag(), i);
    }
    EXPECT_EQ(events[0].get<E::Countdown>()->seconds, 3);
    // Asking for a type the event does not hold yields null, so callers must test the pointer
    // before using it.
    EXPECT_EQ(events[0].get<E::Start>(), nullptr);
}

// Team 5 must not survive: the challenge is expected to put the player on team 0 and keep the
// gamepad.
Entrant player(std::string id) {
    return Entrant{std::move(id), 5, Device::gamepad(2)};
}

TEST(VersusChallenge, OpponentsLevelsAndTeamsPerKind) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t value;
        std::size_t opponents;
        std::uint8_t level;
        bool gang;
    };
    // Kinds 0 and 1 take the value as the level, for one and three opponents. Kind 2 is a gang
    // whose value picks size and level together, and 200 behaves like 4.
    for (const Case &c : std::vector<Case>{{0, 0, 1, 0, false},
                                           {0, 2, 1, 2, false},
                                           {1, 1, 3, 1, false},
                                           {2, 0, 1, 0, true},
                                           {2, 1, 2, 0, true},
                                           {2, 2, 3, 1, true},
                                           {2, 3, 3, 1, true},
                                           {2, 4, 3, 2, true},
                                           {2, 200, 3, 2, true}}) {
        const auto entrants = Challenge{c.kind, c.value}.entrants(player("gummet"));
        ASSERT_EQ(entrants.size(), c.opponents + 1) << int(c.kind) << " " << int(c.value);
        EXPECT_EQ(entrants[0], (Entrant{"gummet", 0, Device::gamepad(2)}));
        std::set<std::string> ids;
        for (std::size_t j = 1; j < entrants.size(); ++j) {
            const Entrant &e = entrants[j];
            EXPECT_NE(e.id, "gummet");
            ids.insert(e.id);
            // A gang shares team 1; otherwise opponent j is on team j, so all of them fight each
            // other.
            EXPECT_EQ(e.team, c.gang ? 1 : j) << j;
            EXPECT_EQ(e.control, (Device{Device::Kind::Computer, c.level})) << j;
        }
        // The set drops repeated ids, so its size matches only if no opponent appears twice.
        EXPECT_EQ(ids.size(), c.opponents) << "distinct opponents";
    }
}

TEST(VersusChallenge, HardGangOfThree) {
    const auto entrants = Challenge{2, 4}.entrants(player("darkelf"));
    ASSERT_EQ(entrants.size(), 4u);
    // The roster without "darkelf", in roster order.
    EXPECT_EQ(entrants[1].id, "gummet");
    EXPECT_EQ(entrants[2].id, "quillo");
    EXPECT_EQ(entrants[3].id, "numbrix");
    for (std::size_t j = 1; j < 4; ++j) {
        EXPECT_EQ(entrants[j].team, 1);
        // The raw level 2 of the table above reads back as Level::Hard.
        EXPECT_EQ(entrants[j].control.level(), Level::Hard);
    }
}

TEST(VersusChallenge, OpponentsWrapAroundSmallRosters) {
    const auto &full = zoomfray::roster::ROSTER;
    // Two fighters: the one that is not the player's fights three times.
    const std::span<const zoomfray::roster::CharacterDef> two(full.data(), 2);
    const auto duel = Challenge{1, 0}.entrants(player(std::string(full[0].id)), two);
    ASSERT_EQ(duel.size(), 4u);
    // Without the player one candidate is left, so all three picks wrap around onto it.
    for (std::size_t j = 1; j < 4; ++j) {
        EXPECT_EQ(duel[j].id, full[1].id);
    }
    // One fighter: it is the only entry, even against itself.
    const std::span<const zoomfray::roster::CharacterDef> one(full.data(), 1);
    const auto alone = Challenge{0, 1}.entrants(player(std::string(full[0].id)), one);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[1].id, full[0].id);
    // An id outside the roster: all fourteen are candidates, taken modulo thirteen.
    const auto stranger = Challenge{1, 0}.entrants(player("nobody"));
    ASSERT_EQ(stranger.size(), 4u);
    // Three picks stay below the wrap-around, so they are the first three roster entries in order.
    EXPECT_EQ(stranger[1].id, full[0].id);
    EXPECT_EQ(stranger[3].id, full[2].id);
    // An unknown kind: the player alone.
    EXPECT_EQ((Challenge{7, 1}.entrants(player("gummet")).size()), 1u);
}

} // namespace
