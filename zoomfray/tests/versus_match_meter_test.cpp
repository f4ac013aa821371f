/*
 * Checks how a fighter fills and spends its meter, how a dose changes its speed, and what the
 * burst of a transformation does to those around it. A typical test builds a match with
 * match_of(), writes fighter state directly, calls one pass such as run_meter(), hit_pass(),
 * pace_dosage() or burst(), then compares the state and the match's event list. The transformed
 * flag links the parts: transform() sets it, run_meter() ends it on time and pace_dosage() reads
 * it to choose the speed. Two tests go through simulate() instead, where the same press can start
 * a chase or a transformation.
 */
#include <zoomfray/character/boost.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/meter.hpp>

#include "versus_match_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using quadrel::vector::Vector;
using versus_fixture::events_of;
using versus_fixture::match_of;
using zoomfray::combat::frame::Frame;
using zoomfray::versus::battle::AttackTrack;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::HitRecord;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::battle::TargetWindow;
using zoomfray::versus::meter::Meter;
namespace attacks = zoomfray::versus::battle::attacks;

// One step at 60 steps a second. Expected step counts below, such as 180 for a dose of 3 s, depend
// on it.
constexpr float q = 1.0f / 60.0f;

// Steps the meter's own clock as the simulation does for a fighter on stage.
void run_for(Match &match, std::size_t j, float seconds) {
    // Stopping half a step early keeps rounding in the summed t from adding a step: for 1 s the
    // loop runs 60 times, because t is then close to 1.0 and well past 0.9917.
    for (float t = 0.0f; t < seconds - q / 2.0f; t += q) {
        match.run_meter(j, q);
    }
}

// The jumps are 1 s apart, inside the 1.5 s chain window, so each one extends the chain. The gain
// is 5 times the chain count, and the count stops at 4: 5 + 10 + 15 + 20 + 20 + 20 = 90.
TEST(VersusMeter, ChainedWallJumpsGiveFiveTenFifteenTwentyTwenty) {
    Match match = match_of({{"gummet", 0.0f}});
    Meter &m = match.fighters[0].meter;
    std::vector<float> gains;
    for (int i = 0; i < 6; ++i) {
        gains.push_back(m.wall_jumped());
        run_for(match, 0, 1.0f);
    }
    EXPECT_EQ(gains, (std::vector<float>{5, 10, 15, 20, 20, 20}));
    EXPECT_EQ(m.chain, 4u);
    EXPECT_FLOAT_EQ(m.charge, 90.0f);
}

TEST(VersusMeter, WallJumpsOnePointSixSecondsApartGiveFiveEach) {
    Match match = match_of({{"gummet", 0.0f}});
    Meter &m = match.fighters[0].meter;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.wall_jumped(), 5.0f) << i;
        EXPECT_EQ(m.chain, 1u);
        // The jump itself restarts the window at its full 1.5 s, so the wait of 1.6 s that follows
        // outlasts it and the next jump opens a new chain.
        EXPECT_EQ(m.chain_timer, 1.5f);
        run_for(match, 0, 1.6f);
        EXPECT_EQ(m.chain_timer, 0.0f) << "never below 0";
    }
    EXPECT_FLOAT_EQ(m.charge, 15.0f);

    // 1.4 s apart the chain goes on.
    run_for(match, 0, 1.0f);
    // The window had already run out, so this jump counts as the first of a new chain. After 1.4 s
    // about 0.1 s is left, and the second jump gives 2 × 5.
    m.wall_jumped();
    run_for(match, 0, 1.4f);
    EXPECT_EQ(m.wall_jumped(), 10.0f);
}

// While transformed, wall_jumped() returns the chain count (1, then 2) and not a gain of 5 or 10,
// so a caller can't read its result as charge without looking at the flag.
TEST(VersusMeter, WallJumpsWhileTransformedCountTheChainOnly) {
    Meter m;
    m.transformed = true;
    m.charge = 0.0f;
    EXPECT_EQ(m.wall_jumped(), 1.0f);
    EXPECT_EQ(m.wall_jumped(), 2.0f);
    EXPECT_EQ(m.charge, 0.0f);

    // The charge is capped at 100.
    Meter n;
    // 97 + 5 would be 102, which the cap cuts to 100. break_chain() then clears the count and its
    // window but leaves the charge already earned.
    n.charge = 97.0f;
    n.wall_jumped();
    EXPECT_EQ(n.charge, 100.0f);
    n.break_chain();
    EXPECT_EQ(n.chain, 0u);
    EXPECT_EQ(n.chain_timer, 0.0f);
    EXPECT_EQ(n.charge, 100.0f);
}

TEST(VersusMeter, AHitFromNinetyNineNineReachesExactlyOneHundredThenTransforms) {
    Match match = match_of({{"gummet", 0.0f}, {"pip", -20.0f}});
    Fighter &a = match.fighters[0];
    a.meter.charge = 99.9f;
    // The track is put in phase 1, the active part of the swing, by hand, so hit_pass() can strike
    // without any animation being stepped.
    a.attack = AttackTrack{attacks::punch, false, 1, 0.0f, {}};
    match.hit_pass();
    ASSERT_EQ(events_of<MatchEvent::Hit>(match).size(), 1u);
    EXPECT_EQ(a.meter.charge, 100.0f);

    // Drops the Hit event, so that the check for an empty list below speaks for transform() alone.
    match.events.clear();
    // transform() spends the whole charge, starts the form's clock and drops the running attack.
    // The burst and its event are a separate step, which a caller has to run itself.
    ASSERT_TRUE(match.transform(0));
    EXPECT_TRUE(a.meter.transformed);
    EXPECT_EQ(a.meter.charge, 0.0f);
    EXPECT_EQ(a.meter.left, 6.0f) << "gummet has no form of its own";
    EXPECT_EQ(a.meter.length, 6.0f);
    EXPECT_FALSE(a.attack.has_value());
    EXPECT_TRUE(match.events.empty()) << "Transform comes with the burst";
    EXPECT_FALSE(match.transform(0)) << "already transformed";

    // While transformed a hit gains nothing.
    a.attack = AttackTrack{attacks::punch, false, 1, 0.0f, {}};
    // The second hit needs a new track, since transform() removed the first, and a target without
    // any invulnerability left over from the first hit.
    match.fighters[1].invulnerable = 0.0f;
    match.hit_pass();
    ASSERT_EQ(events_of<MatchEvent::Hit>(match).size(), 1u);
    EXPECT_EQ(a.meter.charge, 0.0f);
}

// The threshold is exactly 100: at 99.99 transform() refuses and leaves the charge as it was. An
// id with no form of its own, even one the roster does not hold, gets the generic length of 6 s.
TEST(VersusMeter, TransformationNeedsAFullMeterAndLastsByForm) {
    struct Case {
        std::string id;
        float charge;
        bool transforms;
        float length;
    };
    const std::vector<Case> cases{
        {"gummet", 99.99f, false, 0.0f},
        {"gummet", 100.0f, true, 6.0f},
        {"zephrine", 100.0f, true, 10.0f}, // its own form
        {"nobody", 100.0f, true, 6.0f},
    };
    for (const Case &c : cases) {
        Match match = match_of({{c.id, 0.0f}});
        Fighter &f = match.fighters[0];
        f.meter.charge = c.charge;
        EXPECT_EQ(match.transform(0), c.transforms) << c.id << " " << c.charge;
        EXPECT_EQ(f.meter.transformed, c.transforms) << c.id;
        EXPECT_EQ(f.meter.length, c.length) << c.id;
        EXPECT_EQ(f.meter.charge, c.transforms ? 0.0f : c.charge) << c.id;
    }
    Match match = match_of({{"gummet", 0.0f}});
    // An index past the last fighter is answered with false, so it must be checked before the
    // fighter is read.
    EXPECT_FALSE(match.transform(3)) << "no such fighter";
}

TEST(VersusMeter, TheTransformationTakesTheFormBoostAndRevertsOnTime) {
    Match match = match_of({{"dorianvale", 0.0f, 0, true}});
    Fighter &f = match.fighters[0];
    // Read before the transformation, as the reference for both the boosted speed and the speed
    // after the revert.
    const float base_speed = f.character.base_settings.stand.run_speed;
    f.meter.charge = 100.0f;
    ASSERT_TRUE(match.transform(0));
    EXPECT_EQ(f.character.form, 1);
    EXPECT_FLOAT_EQ(f.character.settings.stand.run_speed, base_speed * 1.2f);

    // Half of the 6 s generic form has passed, so ratio(), the share of time left, is 3 / 6. The
    // tolerance covers the rounding of 180 subtractions.
    run_for(match, 0, 3.0f);
    EXPECT_NEAR(f.meter.ratio(), 0.5f, 1e-4f);
    EXPECT_TRUE(match.events.empty());
    // 5.9 s have now passed and the next call makes it 6.1 s. Keeping 0.1 s away from the end on
    // both sides means that rounding can't decide the result.
    run_for(match, 0, 2.9f);
    EXPECT_TRUE(f.meter.transformed);
    // run_meter() does the revert itself when the time is up: flag, form and settings go back
    // together and one event is added.
    run_for(match, 0, 0.2f);
    EXPECT_FALSE(f.meter.transformed);
    EXPECT_EQ(f.character.form, 0);
    EXPECT_FLOAT_EQ(f.character.settings.stand.run_speed, base_speed);
    const auto reverts = events_of<MatchEvent::Revert>(match);
    ASSERT_EQ(reverts.size(), 1u);
    EXPECT_EQ(reverts[0].fighter, 0u);

    // A revert of a fighter that is not transformed says nothing.
    match.events.clear();
    // A second revert is harmless and silent, so the end of a form is reported once even if
    // several paths call it.
    match.revert(0);
    EXPECT_TRUE(match.events.empty());
}

TEST(VersusMeter, MovingFasterThan192ChargesFourPerSecond) {
    Match match = match_of({{"gummet", 0.0f}});
    Fighter &f = match.fighters[0];
    auto &velocity = f.character.state.movement.movement.velocity;
    // The limit is strict: a speed of exactly 192 gives nothing.
    velocity = {192.0f, 0.0f};
    run_for(match, 0, 1.0f);
    EXPECT_EQ(f.meter.charge, 0.0f);
    // Neither component exceeds 192, but the length does: the square root of 150² + 150² is about
    // 212. The test is on the speed and not on an axis.
    velocity = {150.0f, -150.0f};
    run_for(match, 0, 1.0f);
    EXPECT_NEAR(f.meter.charge, 4.0f, 1e-4f);
    // One step adds 4 / 60, about 0.067, which would pass 100, so the cap applies to this source
    // of charge too.
    f.meter.charge = 99.99f;
    run_for(match, 0, 1.0f);
    EXPECT_EQ(f.meter.charge, 100.0f);
}

// Through the simulation ------------------------------------------------------------------------

using zoomfray::versus::device::PlayerInput;

// One entry for each of up to three fighters. Fighter 0 presses Punch and Kick together, and the
// others hold nothing.
const std::vector<PlayerInput> combo_press{PlayerInput::of({7, 8}), PlayerInput{}, PlayerInput{}};

// The chase is tried first, and the meter gets the press only if no chase starts. A chase needs a
// follow-up window whose target was last hit by the presser. The press must also be new, and a
// fighter waiting to respawn can't use it.
TEST(VersusMeter, AComboPressTransformsAFullMeterUnlessItStartsAChase) {
    struct Case {
        const char *what;
        std::function<void(Match &)> setup;
        bool transforms;
    };
    const std::vector<Case> cases{
        {"a full meter", [](Match &) {}, true},
        {"one short of full", [](Match &m) { m.fighters[0].meter.charge = 99.9f; }, false},
        {"the press starts a chase of its launched target",
         [](Match &m) {
             // The window names target 1 and has 0.5 s left. Together with last_hitter 0 it makes
             // the chase possible, and the full meter must then stay unused.
             m.fighters[0].follow_up = TargetWindow{1, 0.5f};
             m.fighters[1].last_hitter = 0;
             m.fighters[1].since_hit = 0.1f;
         },
         false},
        {"the follow-up target was last hit by somebody else",
         [](Match &m) {
             m.fighters[0].follow_up = TargetWindow{1, 0.5f};
             m.fighters[1].last_hitter = 2;
             m.fighters[1].since_hit = 0.1f;
         },
         true},
        {"Punch and Kick already held last step",
         [](Match &m) {
             // Fighter::input holds the mask of the step before. With both buttons already in it,
             // this step has no new press.
             m.fighters[0].input = PlayerInput::of({7, 8}).mask;
         },
         false},
        {"waiting to respawn", [](Match &m) { m.fighters[0].standing = Standing::Waiting{1.0f}; }, false},
        {"hovering on the respawn point", [](Match &m) { m.fighters[0].standing = Standing::Hovering{1.0f}; },
         true},
    };
    for (const Case &c : cases) {
        Match match = match_of({{"gummet", 0.0f}, {"pip", -200.0f}, {"wisp", 200.0f}});
        match.stage = zoomfray::versus::battle::Stage::Fight{};
        match.fighters[0].meter.charge = 100.0f;
        // Runs after the meter is filled, so that a case can lower the charge again.
        c.setup(match);
        match.simulate(combo_press, q);

        const Fighter &f = match.fighters[0];
        EXPECT_EQ(f.meter.transformed, c.transforms) << c.what;
        const auto transforms = events_of<MatchEvent::Transform>(match);
        if (c.transforms) {
            EXPECT_EQ(f.meter.charge, 0.0f) << c.what;
            ASSERT_EQ(transforms.size(), 1u) << c.what;
            // The second member is true for the generic form, which gummet uses. simulate() has
            // already run the burst here, unlike a bare transform(), and so the event and the slow
            // motion are both present.
            EXPECT_EQ(transforms[0], (MatchEvent::Transform{0, true})) << c.what;
            EXPECT_EQ(match.slow_motion, 0.3f) << c.what;
        } else {
            EXPECT_TRUE(transforms.empty()) << c.what;
            EXPECT_EQ(match.slow_motion, 0.0f) << c.what;
        }
    }
}

TEST(VersusMeter, TheChasePressKeepsTheMeterAndTheNextPressTransforms) {
    Match match = match_of({{"gummet", 0.0f}, {"pip", -200.0f}});
    match.stage = zoomfray::versus::battle::Stage::Fight{};
    Fighter &f = match.fighters[0];
    f.meter.charge = 99.9f;
    // Fills the last tenth through gain(), to show that a charge reached by adding counts as full
    // and is not left a rounding error short.
    f.meter.gain(0.1f);
    ASSERT_EQ(f.meter.charge, 100.0f);
    f.follow_up = TargetWindow{1, 0.5f};
    match.fighters[1].last_hitter = 0;

    match.simulate(combo_press, q);
    EXPECT_TRUE(f.chase.has_value());
    EXPECT_FALSE(f.meter.transformed);
    EXPECT_EQ(f.meter.charge, 100.0f);

    // Let go, then press again: no follow-up is left, so the press transforms.
    match.simulate({}, q);
    // The empty step between the two presses is needed: without it both buttons would still be
    // held and the press would not be new.
    match.simulate(combo_press, q);
    EXPECT_TRUE(f.meter.transformed);
    EXPECT_EQ(events_of<MatchEvent::Transform>(match).size(), 1u);
}

// Dosage pass ---------------------------------------------------------------------------------------

TEST(VersusDosage, ADoseSlowsRunningForThreeSecondsOfFight) {
    // A copy of the settings is compared later, because pace_dosage() writes run_accel_factor into
    // base_settings as well.
    Match match = match_of({{"dorianvale", 0.0f, 0, true}, {"gummet", 100.0f, 0, true}});
    Fighter &f = match.fighters[0];
    const auto base = f.character.base_settings;
    match.status.dosage[0] = 3.0f;

    // The pass takes its step off the dose and applies the slowdown in the same call. The record
    // in pace says what the settings were last built for: dosed, and not transformed.
    match.pace_dosage(q);
    EXPECT_FLOAT_EQ(match.status.dosage[0], 3.0f - q);
    EXPECT_EQ(match.status.pace[0], (zoomfray::versus::battle::status::Pace{true, false}));
    EXPECT_FLOAT_EQ(f.character.settings.stand.run_speed, base.stand.run_speed * 0.7f);
    EXPECT_FLOAT_EQ(f.character.settings.crouch.run_speed, base.crouch.run_speed * 0.7f);
    EXPECT_FLOAT_EQ(f.character.settings.air_speed, base.air_speed * 0.7f);
    // A dose scales running, crouched running and air speed by 0.7 but leaves gravity alone.
    EXPECT_EQ(f.character.settings.gravity_scale, base.gravity_scale);
    EXPECT_EQ(f.character.settings.run_accel_factor, 0.7f);
    EXPECT_EQ(f.character.base_settings.run_accel_factor, 0.7f);
    // The undosed fighter is left alone.
    EXPECT_EQ(match.status.pace[1], (zoomfray::versus::battle::status::Pace{}));
    EXPECT_EQ(match.fighters[1].character.settings, match.fighters[1].character.base_settings);

    // Run it out: the step it ends gives the speed back.
    int steps = 1;
    // The limit of 400 turns a dose that does not end into a failed check and not an endless loop.
    // 3 s × 60 is 180 steps, give or take one for rounding.
    while (match.status.pace[0].dosed && steps < 400) {
        match.pace_dosage(q);
        ++steps;
    }
    EXPECT_NEAR(steps, 180, 1);
    EXPECT_EQ(match.status.dosage[0], 0.0f);
    EXPECT_FALSE(match.status.pace[0].dosed);
    EXPECT_EQ(f.character.settings.stand.run_speed, base.stand.run_speed);
    EXPECT_EQ(f.character.settings.run_accel_factor, 1.0f);
    EXPECT_EQ(f.character.base_settings.run_accel_factor, 1.0f);
}

TEST(VersusDosage, TheBoostFollowsTheTransformation) {
    struct Case {
        const char *what;
        std::string id;
        bool transformed;
        float dosed_speed;   // factor on the run speed while dosed
        float undosed_speed; // after the dose ends
        float gravity;
    };
    const std::vector<Case> cases{
        {"plain", "gummet", false, 0.7f, 1.0f, 1.0f},
        {"the generic form", "gummet", true, 1.2f * 0.7f, 1.2f, 1.0f},
        {"its own form", "zephrine", true, 1.2f * 0.7f, 1.2f, 0.6f},
        {"an id the roster does not hold", "nobody", true, 0.7f, 1.0f, 1.0f},
    };
    for (const Case &c : cases) {
        Match match = match_of({{c.id, 0.0f}});
        Fighter &f = match.fighters[0];
        // Set directly and not through transform(), so the boost seen below can come only from
        // pace_dosage().
        f.meter.transformed = c.transformed;
        const auto base = f.character.base_settings;
        // One and a half steps: the first pass leaves half a step and the fighter dosed, the
        // second ends the dose.
        match.status.dosage[0] = q * 1.5f;
        match.pace_dosage(q);
        ASSERT_TRUE(match.status.pace[0].dosed) << c.what;
        EXPECT_EQ(match.status.pace[0].transformed, c.transformed) << c.what;
        EXPECT_FLOAT_EQ(f.character.settings.stand.run_speed, base.stand.run_speed * c.dosed_speed) << c.what;
        EXPECT_FLOAT_EQ(f.character.settings.gravity_scale, base.gravity_scale * c.gravity) << c.what;
        match.pace_dosage(q);
        ASSERT_FALSE(match.status.pace[0].dosed) << c.what;
        EXPECT_FLOAT_EQ(f.character.settings.stand.run_speed, base.stand.run_speed * c.undosed_speed)
            << c.what;
        EXPECT_FLOAT_EQ(f.character.settings.gravity_scale, base.gravity_scale * c.gravity) << c.what;
        // A further step without a dose touches nothing.
        f.character.settings.stand.run_speed = 1.0f;
        // Speed 1.0 is a marker. It survives because settings are rewritten when the dose or form
        // changes, not on each pass.
        match.pace_dosage(q);
        EXPECT_EQ(f.character.settings.stand.run_speed, 1.0f) << c.what;
    }
}

TEST(VersusDosage, AFighterOffTheStageLosesItsDoseAtOnce) {
    for (const Standing standing :
         {Standing{Standing::Waiting{1.0f}}, Standing{Standing::Hovering{1.0f}}, Standing{Standing::Out{}}}) {
        Match match = match_of({{"gummet", 0.0f}, {"pip", 50.0f}});
        match.status.dosage = {2.0f, 2.0f, 2.0f, 2.0f};
        // Marks the slowdown as applied, so the pass has something to undo as well as a dose to
        // clear.
        match.status.pace[0].dosed = true;
        match.fighters[0].standing = standing;
        match.pace_dosage(q);
        EXPECT_EQ(match.status.dosage[0], 0.0f);
        EXPECT_FALSE(match.status.pace[0].dosed);
        EXPECT_EQ(match.fighters[0].character.settings.run_accel_factor, 1.0f);
        // The fighter still on stage just loses one step of its dose, which shows that the reset
        // is per fighter.
        EXPECT_FLOAT_EQ(match.status.dosage[1], 2.0f - q);
        // Slots without a fighter are not run.
        EXPECT_EQ(match.status.dosage[2], 2.0f);
    }
}

// The burst -----------------------------------------------------------------------------------------

struct BurstCase {
    const char *what;
    // Changes the shared starting position just before burst() runs.
    std::function<void(Match &)> setup;
    // Whether the wave reaches fighter 1. The cure, slow motion and event are expected either way.
    bool thrown;
};

TEST(VersusBurst, DorianvaleCuresAndThrowsOpponentsWithin72) {
    // dorianvale at 0 faces -x; fighter 1 stands where each case puts it.
    const std::vector<BurstCase> cases{
        {"ahead, next to it", [](Match &) {}, true},
        {"a teammate next to it", [](Match &m) { m.fighters[1].team = m.fighters[0].team; }, false},
        {"a dodger", [](Match &m) { m.fighters[1].dodge = 0.1f; }, false},
        {"invulnerable", [](Match &m) { m.fighters[1].invulnerable = 0.1f; }, false},
        {"waiting", [](Match &m) { m.fighters[1].standing = Standing::Waiting{1.0f}; }, false},
        {"hovering", [](Match &m) { m.fighters[1].standing = Standing::Hovering{1.0f}; }, true},
        {"on another layer", [](Match &m) { m.fighters[1].character.state.layer = 1; }, false},
        {"72 away",
         [](Match &m) {
             // Both stand at ground_y, so the distance is along x alone. 72 is still inside the
             // wave and 72.01 is outside.
             zoomfray::versus::battle::place(m.fighters[1].character,
                                             {{-72.0f, versus_fixture::ground_y}, 0});
         },
         true},
        {"72.01 away",
         [](Match &m) {
             zoomfray::versus::battle::place(m.fighters[1].character,
                                             {{-72.01f, versus_fixture::ground_y}, 0});
         },
         false},
    };
    for (const BurstCase &c : cases) {
        Rules rules;
        // With teams on, the two start as opponents, and the teammate case can differ by its team
        // number alone.
        rules.teams = true;
        Match match = match_of({{"dorianvale", 0.0f, 0}, {"bulwark", -30.0f, 1}}, rules);
        match.fighters[0].damage = 50.0f;
        Fighter &v = match.fighters[1];
        // Attack, combo, follow-up and stun are filled in so that a throw can be seen to clear or
        // raise them, and a miss to leave them.
        v.attack = AttackTrack{attacks::kick, false, 1, 0.0f, {}};
        v.combo = 2;
        v.follow_up = TargetWindow{0, 0.5f};
        v.stun = 0.1f;
        c.setup(match);
        const Vector before = v.character.state.movement.movement.velocity;
        match.burst(0);

        // The cure takes off 35: 50 - 35 = 15.
        EXPECT_EQ(match.fighters[0].damage, 15.0f) << c.what;
        EXPECT_EQ(match.slow_motion, 0.3f) << c.what;
        // The Transform event stands alone even when somebody is thrown: the wave adds no Hit.
        ASSERT_EQ(match.events.size(), 1u) << c.what;
        const auto *transform = match.events[0].get<MatchEvent::Transform>();
        ASSERT_NE(transform, nullptr) << c.what;
        EXPECT_EQ(transform->fighter, 0u);
        EXPECT_TRUE(transform->generic) << "dorianvale has no form of its own";

        if (!c.thrown) {
            EXPECT_EQ(v.character.state.movement.movement.velocity, before) << c.what;
            EXPECT_FALSE(v.last_hitter.has_value()) << c.what;
            EXPECT_TRUE(v.attack.has_value()) << c.what;
            continue;
        }
        // Ahead of it (along its forward axis): 260 forward and 160 up, over the weight.
        const Frame frame = Frame::of(match.fighters[0].character);
        // The axes are those of the fighter that bursts, not of the one thrown. A heavier target
        // leaves more slowly.
        const Vector want = (frame.forward * 260.0f + frame.rise * 160.0f) / v.weight;
        EXPECT_FLOAT_EQ(v.character.state.movement.movement.velocity.x, want.x) << c.what;
        EXPECT_FLOAT_EQ(v.character.state.movement.movement.velocity.y, want.y) << c.what;
        // Raised from 0.1 to 0.3.
        EXPECT_EQ(v.stun, 0.3f) << c.what;
        EXPECT_EQ(v.last_hitter, 0u) << c.what;
        EXPECT_EQ(v.since_hit, 0.0f) << c.what;
        EXPECT_FALSE(v.attack.has_value()) << c.what;
        EXPECT_FALSE(v.follow_up.has_value()) << c.what;
        EXPECT_EQ(v.combo, 0u) << c.what;
        EXPECT_EQ(v.damage, 0.0f) << "the wave deals no damage";
    }
}

// Fighter 1 is on the other side of the faced direction, so its forward part is -260 while the
// rise stays 160. Its stun of 1.0 outlasts the wave's 0.3 and is kept. Fighter 2 is caught by the
// same burst.
TEST(VersusBurst, BehindIsThrownBackwardsAndTheStrongerStunStays) {
    Match match = match_of({{"dorianvale", 0.0f}, {"pip", 40.0f}, {"wisp", -10.0f}});
    match.fighters[0].damage = 20.0f;
    match.fighters[1].stun = 1.0f;
    match.burst(0);
    EXPECT_EQ(match.fighters[0].damage, 0.0f) << "the cure stops at 0";
    const Frame frame = Frame::of(match.fighters[0].character);
    const Vector behind = (frame.forward * -260.0f + frame.rise * 160.0f) / match.fighters[1].weight;
    EXPECT_FLOAT_EQ(match.fighters[1].character.state.movement.movement.velocity.x, behind.x);
    EXPECT_FLOAT_EQ(match.fighters[1].character.state.movement.movement.velocity.y, behind.y);
    EXPECT_EQ(match.fighters[1].stun, 1.0f);
    EXPECT_EQ(match.fighters[2].last_hitter, 0u);
}

// Zephrine gets neither cure nor wave. The slow motion is the longer of 0.5 and 0.3, and the
// event's flag is false because it has its own form.
TEST(VersusBurst, AnyOtherFighterOnlySlowsTheMatchAndTellsIt) {
    Match match = match_of({{"zephrine", 0.0f}, {"pip", -20.0f}});
    match.fighters[0].damage = 50.0f;
    match.slow_motion = 0.5f;
    match.burst(0);
    EXPECT_EQ(match.fighters[0].damage, 50.0f);
    EXPECT_EQ(match.slow_motion, 0.5f) << "the longer slow motion stays";
    EXPECT_FALSE(match.fighters[1].last_hitter.has_value());
    ASSERT_EQ(match.events.size(), 1u);
    EXPECT_EQ(match.events[0], (MatchEvent{MatchEvent::Transform{0, false}}));
}

} // namespace
