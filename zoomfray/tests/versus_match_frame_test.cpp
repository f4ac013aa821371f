/*
 * Drives a match one step at a time and checks what each step leaves behind: the stage, the events
 * and their order, and the fighters' standing, stats and position. A test builds a match with
 * match_of or, past the countdown, with fighting, then writes the state it needs straight into the
 * match and its fighters, calls step and reads the result. The event list covers just the latest
 * step, so it has to be read before the next one. The cases run from the countdown through
 * knock-outs, respawns, blast bounds and sudden death to the final ranking.
 */
#include "versus_frame_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <zoomfray/input/script.hpp>

namespace {

using namespace frame_fixture;
using zoomfray::versus::arena::Bounds;
using zoomfray::versus::battle::Mode;
using zoomfray::versus::battle::PendingKnockOut;
using zoomfray::versus::battle::TeamScore;

// These must equal what MatchEvent::tag() returns for each kind. Tests compare whole tag lists, so
// an extra event or a changed order fails as well as a missing one.
constexpr std::uint8_t countdown_tag = 0, start_tag = 1, knockout_tag = 4, respawn_tag = 10,
                       eliminated_tag = 11, time_up_tag = 12, sudden_death_tag = 13, revert_tag = 15,
                       end_tag = 19;

constexpr Vector far_away{5000.0f, 100.0f}; // outside the default arena's blast bounds, off-stage

// Null until the match has finished. The pointer looks into match.stage, so it is valid only while
// the match lives and its stage is not replaced.
const Stage::Finished *finished(const Match &match) {
    return std::get_if<Stage::Finished>(&match.stage.value);
}

TEST(VersusMatchFrame, TheCountdownFallsOnSteps1_61_121AndStartsOn181) {
    // A 32-bit 1/60 and the game loop's 16,666,666 ns differ in their last bit; both give these steps.
    for (const float step_length : {dt, zoomfray::input::script::step_seconds()}) {
        Match match = match_of(2);
        std::vector<std::pair<int, MatchEvent>> seen;
        int first_fight = 0;
        for (int step = 1; step <= 200; ++step) {
            // Read before the step, because step 181 leaves the countdown while it runs. The first
            // step that begins outside the countdown is therefore 182.
            const bool counting = std::holds_alternative<Stage::Countdown>(match.stage.value);
            match.step({}, step_length);
            if (!counting && first_fight == 0) {
                first_fight = step;
            }
            for (const MatchEvent &e : match.events) {
                seen.emplace_back(step, e);
            }
        }
        // The first number falls on step 1 and each further event 60 steps later, so the start
        // falls on 1 + 3 * 60 = 181.
        const std::vector<std::pair<int, MatchEvent>> expected{{1, MatchEvent::Countdown{3}},
                                                               {61, MatchEvent::Countdown{2}},
                                                               {121, MatchEvent::Countdown{1}},
                                                               {181, MatchEvent::Start{}}};
        EXPECT_EQ(seen, expected) << step_length;
        EXPECT_EQ(first_fight, 182) << step_length;
        // Of the 200 steps, 182 to 200 are fight steps: 19 of them. The step that ends the
        // countdown adds nothing to elapsed.
        EXPECT_NEAR(match.elapsed, 19 * step_length, 1e-6f) << "the countdown does not count as fight";
    }
}

TEST(VersusMatchFrame, CountdownEdges) {
    // A step longer than what is left starts the fight without the skipped seconds.
    Match short_left = match_of(2);
    // Half a second is left and the step lasts a whole one, so the countdown runs out inside a
    // single step.
    short_left.stage = Stage::Countdown{0.5f};
    short_left.step({}, 1.0f);
    EXPECT_EQ(tags(short_left), (std::vector<std::uint8_t>{start_tag}));
    EXPECT_TRUE(std::holds_alternative<Stage::Fight>(short_left.stage.value));

    // The countdown's frames ignore the inputs: nobody moves or attacks.
    Match ignoring = match_of(2);
    const Vector before = ignoring.fighters[0].character.state.movement.transform.position;
    const std::vector<PlayerInput> inputs{held({Action::Right, Action::Punch}), held({Action::Left})};
    for (int i = 0; i < 30; ++i) {
        ignoring.step(inputs, dt);
        // The stored mask stays 0 as well, so held buttons are not even recorded during the
        // countdown.
        EXPECT_EQ(ignoring.fighters[0].input, 0);
    }
    EXPECT_NEAR(ignoring.fighters[0].character.state.movement.transform.position.x, before.x, 1e-3f);
}

TEST(VersusMatchFrame, SkipCountdownStartsOnceAndLaterChangesNothing) {
    Match match = match_of(2);
    match.step({}, dt);
    ASSERT_EQ(tags(match), (std::vector<std::uint8_t>{countdown_tag}));
    match.skip_countdown();
    // The countdown event of the step before is gone: skipping leaves the start as the only event.
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{start_tag}));
    EXPECT_TRUE(std::holds_alternative<Stage::Fight>(match.stage.value));

    // A planted event shows whether the second call touches the list. Outside the countdown it
    // must neither clear it nor add another start.
    match.events = {MatchEvent::Respawn{1}};
    const Stage stage = match.stage;
    match.skip_countdown();
    EXPECT_EQ(match.stage, stage);
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{respawn_tag})) << "the events are kept";
}

TEST(VersusMatchFrame, TwoEliminatedTogetherShareThePlaceAfterEveryKnockOut) {
    Rules rules;
    // With one stock, the first knock-out already eliminates.
    rules.mode = Mode::Stock{1};
    Match match = fighting(4, rules);
    match.fighters[3].standing = Standing::Out{}; // three are in
    put(match.fighters[1], far_away);
    put(match.fighters[2], far_away);
    match.step({}, dt);

    // Both knock-outs are handled before anyone is placed. Placing the fighters one at a time
    // would give places 3 and 2 instead of a shared 2.
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{knockout_tag, knockout_tag, eliminated_tag,
                                                      eliminated_tag, end_tag}));
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(match.fighters[i].finished);
        EXPECT_EQ(match.fighters[i].place, 2) << "3 in, 2 out: 3 - 2 + 1";
        // Nobody had hit them, so each fall also counts as a self fall.
        EXPECT_EQ(match.fighters[i].stats.falls, 1u);
        EXPECT_EQ(match.fighters[i].stats.self_falls, 1u);
    }
    const auto *end = finished(match);
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(end->draw);
    EXPECT_EQ(end->winner, 0);
    // The winner, then the eliminated by place; fighter 3, out without a place, counts as still in.
    EXPECT_EQ(end->ranking, (std::vector<std::size_t>{0, 3, 1, 2}));
}

TEST(VersusMatchFrame, TheLastTwoOutTogetherDraw) {
    Rules rules;
    rules.mode = Mode::Stock{1};
    Match match = fighting(2, rules);
    put(match.fighters[0], far_away);
    put(match.fighters[1], far_away);
    match.step({}, dt);
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{knockout_tag, knockout_tag, eliminated_tag,
                                                      eliminated_tag, end_tag}));
    EXPECT_EQ(all_of<MatchEvent::End>(match).front(), (MatchEvent::End{true, 0}));
    const auto *end = finished(match);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->draw);
    EXPECT_EQ(end->ranking, (std::vector<std::size_t>{0, 1}));
    // Two in and two out gives 2 - 2 + 1 = 1, so both share first place.
    EXPECT_EQ(match.fighters[0].place, 1);
}

TEST(VersusMatchFrame, AnImpactRecordComesBeforeTheBlastCheckAndKnocksOutOnce) {
    Match match = fighting(3);
    put(match.fighters[1], far_away);
    match.fighters[1].last_hitter = 2; // the blast check would credit fighter 2
    // The record credits fighter 0 with knocking out fighter 1 at (7, 8), unlike the blast check,
    // which would find the far-away position and fighter 2. The values in the event show which of
    // the two was used.
    match.pending_knockouts.push_back(PendingKnockOut{true, 0, 1, {7.0f, 8.0f}});
    match.step({}, dt);

    const auto knockouts = all_of<MatchEvent::KnockOut>(match);
    ASSERT_EQ(knockouts.size(), 1u);
    EXPECT_EQ(knockouts[0], (MatchEvent::KnockOut{1, {7.0f, 8.0f}, true, 0}));
    // The step empties the queue, so the record can't take another stock in the next step.
    EXPECT_TRUE(match.pending_knockouts.empty());
    EXPECT_EQ(match.fighters[0].stats.knockouts, 1u);
    EXPECT_EQ(match.fighters[2].stats.knockouts, 0u);
    EXPECT_EQ(match.fighters[1].stats.falls, 1u);
    EXPECT_EQ(match.fighters[1].stats.self_falls, 0u);
    // Three stocks less one: fighter 1 is outside the blast bounds too, but the fall is taken
    // once.
    EXPECT_EQ(match.fighters[1].stocks, 2);
    EXPECT_TRUE(std::holds_alternative<Standing::Waiting>(match.fighters[1].standing.value));
}

TEST(VersusMatchFrame, AKnockOutClearsCombatEndsTheTransformationAndRespawnsAfterASecond) {
    Match match = fighting(2);
    Fighter &f = match.fighters[1];
    put(f, far_away);
    // Each combat field starts away from its cleared value, so one that the knock-out forgets to
    // reset shows up below.
    f.stun = 1.0f;
    f.momentum = 300.0f;
    f.hold = 0.5f;
    f.combo = 3;
    f.pin = zoomfray::versus::battle::Pin{0.3f, 48.0f};
    f.flung = zoomfray::versus::battle::Flung{900.0f, 2.0f};
    f.offstage = true;
    f.meter.transformed = true;
    f.meter.left = 4.0f;
    f.meter.charge = 40.0f;
    f.meter.chain = 3;
    f.meter.chain_timer = 1.0f;
    f.last_hitter = 0;
    f.since_hit = 4.5f; // too old to credit
    match.step({}, dt);

    // The revert event follows the knock-out that caused it.
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{knockout_tag, revert_tag}));
    EXPECT_EQ(all_of<MatchEvent::KnockOut>(match).front().credited, false);
    // The old hit gives no credit, so this is a self fall, and it counts as an edge fall too
    // because the fighter was off-stage.
    EXPECT_EQ(f.stats.self_falls, 1u);
    EXPECT_EQ(f.stats.edge_falls, 1u);
    EXPECT_EQ(match.fighters[0].stats.knockouts, 0u);
    EXPECT_FALSE(f.meter.transformed);
    EXPECT_EQ(f.meter.charge, 40.0f) << "the charge stays";
    EXPECT_EQ(f.meter.chain, 0u);
    EXPECT_EQ(f.meter.chain_timer, 0.0f);
    EXPECT_EQ(f.stun, 0.0f);
    EXPECT_EQ(f.momentum, 0.0f);
    EXPECT_EQ(f.hold, 0.0f);
    EXPECT_EQ(f.combo, 0u);
    EXPECT_FALSE(f.pin || f.flung || f.last_hitter || f.offstage);
    // Knocked out in this step: it waits 1 s, and this step already took dt of it.
    const auto *waiting = std::get_if<Standing::Waiting>(&f.standing.value);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->left, 1.0f - dt);

    // Damage set during the wait shows that the respawn clears it.
    f.damage = 80.0f;
    // Starts at 1 because the knock-out step already took its share of the wait. The limit of 200
    // in the loop keeps a fighter that never returns from hanging the test.
    int steps = 1;
    while (std::holds_alternative<Standing::Waiting>(f.standing.value) && steps < 200) {
        match.step({}, dt);
        ++steps;
    }
    // Sixty subtractions of a 32-bit 1/60 leave a sliver above 0: back on the 61st step.
    EXPECT_EQ(steps, 61);
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{respawn_tag}));
    // Back in play it hovers for 2 s, with 1.5 s of invulnerability, at the respawn point of its
    // own index.
    EXPECT_EQ(f.standing, (Standing::Hovering{2.0f}));
    EXPECT_EQ(f.damage, 0.0f);
    EXPECT_EQ(f.invulnerable, 1.5f);
    EXPECT_EQ(f.character.state.movement.transform.position, match.arena.respawn(1).position);
}

TEST(VersusMatchFrame, OffStageIsBesideTheGroundAndNotHighAboveIt) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    struct Case {
        Vector at;
        bool off;
    };
    // The default floor runs from x -1024 to 1024 with its top at y 64.
    const Case cases[] = {{{1100.0f, 60.0f}, true},
                          {{0.0f, 60.0f}, false},
                          {{-1100.0f, 33.0f}, true},
                          {{-1100.0f, 31.0f}, false},
                          {{1100.0f, 60.0f}, true}};
    std::uint32_t leaves = 0, returns = 0;
    bool was = false;
    for (const Case &c : cases) {
        put(f, c.at);
        match.step({}, dt);
        // Only changes count: off, on, off, on, off gives 3 leaves and 2 returns.
        leaves += c.off && !was;
        returns += !c.off && was;
        was = c.off;
        EXPECT_EQ(f.offstage, c.off) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(f.stats.edge_leaves, leaves);
    EXPECT_EQ(f.stats.edge_returns, returns);
    EXPECT_EQ(leaves, 3u);
    EXPECT_EQ(returns, 2u);
}

TEST(VersusMatchFrame, BlastBoundsShrinkInSuddenDeathAndNeverInvert) {
    Match match = fighting(2);
    const Bounds blast = match.arena.blast; // x -1280..1280, y -464..320 on the default world
    EXPECT_EQ(match.blast_bounds(), blast);

    // Each edge moves in by 32 units per second, so 10 s gives the 320 below.
    match.stage = Stage::SuddenDeath{10.0f};
    Bounds b = match.blast_bounds();
    EXPECT_EQ(b.x.start, blast.x.start + 320.0f);
    EXPECT_EQ(b.x.end, blast.x.end - 320.0f);
    EXPECT_EQ(b.y.start, blast.y.start + 320.0f);
    EXPECT_EQ(b.y.end, blast.y.end - 320.0f);

    const float cx = (blast.x.start + blast.x.end) / 2.0f;
    const float cy = (blast.y.start + blast.y.end) / 2.0f;
    // The half height is (320 + 464) / 2 = 392, closed after 392 / 32 = 12.25 s; the half width is
    // 1280, closed after 40 s. From then on both edges must rest on the midpoint, since shrinking
    // further would swap start and end.
    for (const float s : {12.25f, 40.0f, 1000.0f, std::numeric_limits<float>::infinity()}) {
        match.stage = Stage::SuddenDeath{s};
        b = match.blast_bounds();
        EXPECT_LE(b.x.start, b.x.end) << s;
        EXPECT_LE(b.y.start, b.y.end) << s;
        if (s >= 40.0f) {
            EXPECT_EQ(b.x.start, cx);
            EXPECT_EQ(b.x.end, cx);
        }
        if (s >= 12.25f) {
            EXPECT_EQ(b.y.start, cy) << s;
            EXPECT_EQ(b.y.end, cy) << s;
        }
    }

    // A midpoint that is NaN keeps the shrunk edges.
    match.arena.blast.x = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    match.stage = Stage::SuddenDeath{1.0f};
    // Minus infinity plus infinity has no midpoint but NaN, and the shrunk edges are still
    // infinite.
    EXPECT_EQ(match.blast_bounds().x.start, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(match.blast_bounds().x.end, std::numeric_limits<float>::infinity());

    // The sudden-death clock runs before the frame's knock-outs.
    match.arena.blast = blast;
    match.stage = Stage::SuddenDeath{0.0f};
    match.step({}, dt);
    EXPECT_EQ(std::get<Stage::SuddenDeath>(match.stage.value).since, dt);
}

TEST(VersusMatchFrame, ImpactModeBoundsReachFarOutAndUpOnlyWithoutGravity) {
    Rules rules;
    rules.impact_knockouts = true;
    Match match = fighting(2, rules);
    const Bounds blast = match.arena.blast;
    Bounds b = match.blast_bounds();
    EXPECT_EQ(b.x.start, blast.x.start - 2048.0f);
    EXPECT_EQ(b.x.end, blast.x.end + 2048.0f);
    // Negative y is up, so under ordinary gravity there is no upper limit: a fighter thrown high
    // can still fall back.
    EXPECT_EQ(b.y.start, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(b.y.end, blast.y.end + 2048.0f);
    match.stage = Stage::SuddenDeath{100.0f};
    EXPECT_EQ(match.blast_bounds(), b) << "impact bounds do not shrink";

    match.world.gravity_strength = 0.0f;
    EXPECT_EQ(match.blast_bounds().y.start, -std::numeric_limits<float>::infinity()) << "no source";
    // Only with gravity at 0 and a gravity source present does the top become finite, 2048 above
    // the arena's own.
    match.world.gravity_sources.push_back({{0.0f, 0.0f}, 10.0f, 100.0f, 500.0f});
    EXPECT_EQ(match.blast_bounds().y.start, blast.y.start - 2048.0f);
}

TEST(VersusMatchFrame, TimeUpWithTiedTeamsStartsSuddenDeath) {
    Rules rules;
    rules.time_limit = 1.0f;
    Match match = fighting(3, rules);
    // One more step makes 0.99 + 1/60, about 1.007, which passes the limit of 1 s.
    match.elapsed = 0.99f;
    match.fighters[0].damage = 10.9f; // both truncate to 10
    match.fighters[1].damage = 10.2f;
    match.fighters[2].stocks = 2; // behind
    match.fighters[0].stun = 0.5f;
    match.fighters[1].meter.transformed = true;
    match.fighters[1].meter.left = 5.0f;
    match.step({}, dt);

    // The fighter who is behind gets an eliminated event after sudden death begins, though it
    // receives no place.
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{time_up_tag, sudden_death_tag, eliminated_tag}));
    EXPECT_EQ(all_of<MatchEvent::Eliminated>(match).front().fighter, 2u);
    EXPECT_EQ(match.stage, Stage(Stage::SuddenDeath{0.0f}));
    // Each leader restarts with one stock and 150 damage at its spawn point, so the next knock-out
    // decides.
    for (const std::size_t i : {0u, 1u}) {
        const Fighter &f = match.fighters[i];
        EXPECT_EQ(f.stocks, 1);
        EXPECT_EQ(f.damage, 150.0f);
        EXPECT_EQ(f.invulnerable, 1.5f);
        EXPECT_EQ(f.standing, (Standing::Hovering{2.0f}));
        EXPECT_EQ(f.stun, 0.0f);
        EXPECT_EQ(f.character.state.movement.transform.position, match.arena.spawn(i).position);
    }
    EXPECT_TRUE(match.fighters[1].meter.transformed) << "the transformation stays";
    const Fighter &ruled_out = match.fighters[2];
    EXPECT_TRUE(std::holds_alternative<Standing::Out>(ruled_out.standing.value));
    EXPECT_FALSE(ruled_out.finished);
    EXPECT_EQ(ruled_out.place, 0) << "ruled out without a place";

    // Nothing more is judged by time; a knock-out of one leader ends it for the other.
    put(match.fighters[0], far_away);
    // Sudden death left the fighter hovering, so it is put back to fighting for the blast check.
    // The invulnerability still running does not save it.
    match.fighters[0].standing = Standing::Fighting{};
    match.step({}, dt);
    const auto *end = finished(match);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->winner, 1);
    // Fighter 2 is out but has no place, so it ranks with those still in, ahead of fighter 0, who
    // was eliminated.
    EXPECT_EQ(end->ranking, (std::vector<std::size_t>{1, 2, 0}));
}

TEST(VersusMatchFrame, TimeUpWithOneLeaderFinishes) {
    Rules rules;
    rules.time_limit = 1.0f;
    Match stock = fighting(2, rules);
    stock.elapsed = 1.0f;
    stock.fighters[0].damage = 11.0f; // more damage, so behind
    stock.fighters[1].damage = 10.5f;
    stock.step({}, dt);
    EXPECT_EQ(tags(stock), (std::vector<std::uint8_t>{time_up_tag, end_tag}));
    EXPECT_EQ(finished(stock)->winner, 1);

    // Time mode judges knock-outs minus falls, out fighters' teams included, and ignores the stocks.
    Rules timed;
    timed.mode = Mode::Time{2.0f};
    Match time = fighting(3, timed);
    // Time mode hands out 255 stocks.
    EXPECT_EQ(time.fighters[0].stocks, 255);
    time.elapsed = 1.995f;
    // Knock-outs minus falls: fighter 0 has 1 - 2 = -1, fighter 2 has 3 - 1 = 2 and fighter 1 has
    // 0, which gives the ranking 2, 1, 0. Team 2 wins although its only fighter is out.
    time.fighters[0].stats = {.knockouts = 1, .falls = 2};
    time.fighters[2].stats = {.knockouts = 3, .falls = 1};
    time.fighters[2].standing = Standing::Out{};
    time.step({}, dt);
    ASSERT_NE(finished(time), nullptr);
    EXPECT_EQ(finished(time)->winner, 2);
    EXPECT_EQ(time.team_rank(2), (TeamScore{2, 0}));
    EXPECT_EQ(time.team_rank(0), (TeamScore{-1, 0}));
    EXPECT_EQ(finished(time)->ranking, (std::vector<std::size_t>{2, 1, 0}));

    // No limit: never judged by time.
    Match endless = fighting(2);
    endless.elapsed = 1e9f;
    endless.step({}, dt);
    EXPECT_TRUE(std::holds_alternative<Stage::Fight>(endless.stage.value));
    EXPECT_TRUE(endless.events.empty());
}

TEST(VersusMatchFrame, ImpactSuddenDeathIsJudgedByDamageAfterSixtySeconds) {
    Rules rules;
    rules.impact_knockouts = true;
    Match match = fighting(3, rules, {0, 1, 1});
    // Impact bounds do not shrink, so sudden death needs its own end. One step takes 59.99 past
    // the 60 s at which damage decides.
    match.stage = Stage::SuddenDeath{59.99f};
    match.fighters[0].damage = 30.0f;
    match.fighters[1].damage = 10.0f;
    match.fighters[2].damage = 20.5f; // team 1 sums 10 + 20 = 30: a tie
    match.step({}, dt);
    EXPECT_EQ(tags(match), (std::vector<std::uint8_t>{time_up_tag, end_tag}));
    EXPECT_TRUE(finished(match)->draw);

    Match lighter = fighting(2, rules);
    lighter.stage = Stage::SuddenDeath{60.0f};
    lighter.fighters[0].damage = 30.0f;
    // 29.9 truncates to 29, which is less than 30, so a difference below one whole point can still
    // decide.
    lighter.fighters[1].damage = 29.9f;
    lighter.step({}, dt);
    ASSERT_NE(finished(lighter), nullptr);
    EXPECT_FALSE(finished(lighter)->draw);
    EXPECT_EQ(finished(lighter)->winner, 1);
}

TEST(VersusMatchFrame, FewerThanTwoFightersEndOnTheFirstFightFrame) {
    Rules timed;
    timed.mode = Mode::Time{100.0f};
    for (const Rules &rules : {Rules{}, timed}) {
        Match alone = fighting(1, rules);
        alone.step({}, dt);
        EXPECT_EQ(tags(alone), (std::vector<std::uint8_t>{end_tag}));
        // Winner 0 here means team 0, while the empty match below reports the same 0 in a draw.
        // Read the draw flag before the winner.
        EXPECT_EQ(all_of<MatchEvent::End>(alone).front(), (MatchEvent::End{false, 0}));
        EXPECT_EQ(finished(alone)->ranking, (std::vector<std::size_t>{0}));
        // The step that ends the match is included in its time.
        EXPECT_EQ(finished(alone)->time, dt);

        Match empty = fighting(0, rules);
        empty.step({}, dt);
        EXPECT_EQ(all_of<MatchEvent::End>(empty).front(), (MatchEvent::End{true, 0}));
        EXPECT_TRUE(finished(empty)->ranking.empty());
    }
}

TEST(VersusMatchFrame, AFinishedMatchOnlyAnimates) {
    Rules rules;
    rules.mode = Mode::Stock{1};
    Match match = fighting(2, rules);
    put(match.fighters[1], far_away);
    match.step({}, dt);
    ASSERT_NE(finished(match), nullptr);
    EXPECT_EQ(match.fighters[0].character.animator.key, zoomfray::character::animation::AnimationKey::Win);
    const Stage stage = match.stage;
    const Vector p0 = match.fighters[0].character.state.movement.transform.position;
    const Vector p1 = match.fighters[1].character.state.movement.transform.position;
    // Inputs are held on purpose: neither fighter may move or jump once the match is over.
    const std::vector<PlayerInput> inputs{held({Action::Right}), held({Action::Jump})};
    match.step(inputs, dt); // the loser's animator settles into idle
    const float idle = match.fighters[1].character.animator.idle_time;
    match.step(inputs, dt);
    EXPECT_TRUE(match.events.empty());
    EXPECT_EQ(match.stage, stage);
    EXPECT_EQ(match.fighters[0].character.state.movement.transform.position, p0);
    EXPECT_EQ(match.fighters[1].character.state.movement.transform.position, p1) << "no gravity either";
    EXPECT_EQ(match.fighters[1].character.animator.idle_time, idle + dt) << "the animators run";
}

TEST(VersusMatchFrame, TeamScoresTruncateDamageTowardZeroWithNaNAsZeroAndSaturate) {
    Match match = fighting(4, {}, {0, 0, 1, 1});
    match.fighters[0].damage = 10.9f;
    match.fighters[1].damage = std::nanf("");
    match.fighters[1].stocks = 2;
    // Stocks add up to 3 + 2 = 5, and damage to 10 + 0 = 10. Damage is negated so that the greater
    // score is the better one in both parts.
    EXPECT_EQ(match.team_rank(0), (TeamScore{5, -10}));
    match.fighters[1].standing = Standing::Out{};
    EXPECT_EQ(match.team_rank(0), (TeamScore{3, -10})) << "out fighters do not count";

    match.fighters[2].damage = std::numeric_limits<float>::infinity();
    match.fighters[3].damage = 1e30f;
    // Infinity becomes the largest 64-bit value, and adding 1e30 stays there instead of
    // overflowing.
    EXPECT_EQ(match.team_rank(1), (TeamScore{6, -std::numeric_limits<std::int64_t>::max()}));

    EXPECT_EQ(Match::teams_standing(match.fighters), (std::vector<std::uint8_t>{0, 1}));
    match.fighters[0].standing = Standing::Out{};
    // A team is listed once however many of its fighters are in, and drops off when its last one
    // is out.
    EXPECT_EQ(Match::teams_standing(match.fighters), (std::vector<std::uint8_t>{1}));
}

TEST(VersusMatchFrame, RankingPutsWinnersFirstThenMoreStocksThenLessDamageAndKeepsTiesInOrder) {
    Match match = fighting(4);
    match.fighters[0].damage = 50.0f;
    match.fighters[1].damage = 20.0f;
    match.fighters[2].damage = 20.0f;
    match.fighters[3].stocks = 1;
    // Team 3 is passed in as the winner and so comes first despite having the fewest stocks.
    // Fighters 1 and 2 tie at 20 damage and keep their index order, ahead of fighter 0 with 50.
    match.finish(false, 3);
    EXPECT_EQ(std::get<Stage::Finished>(match.stage.value).ranking, (std::vector<std::size_t>{3, 1, 2, 0}));

    // A NaN damage compares equal to every damage: index order is kept around it.
    Match odd = fighting(3);
    odd.fighters[0].damage = 50.0f;
    odd.fighters[1].damage = std::nanf("");
    odd.fighters[2].damage = 20.0f;
    odd.finish(true, 0);
    EXPECT_EQ(std::get<Stage::Finished>(odd.stage.value).ranking, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(all_of<MatchEvent::End>(odd).front(), (MatchEvent::End{true, 0}));

    // Eliminated fighters come last, best place first.
    Match places = fighting(3);
    places.fighters[0].standing = Standing::Out{};
    places.fighters[0].finished = true;
    places.fighters[0].place = 3;
    places.fighters[1].standing = Standing::Out{};
    places.fighters[1].finished = true;
    places.fighters[1].place = 2;
    // Places 3 and 2 were given against index order, so the expected 2, 1, 0 can only come from
    // sorting by place.
    places.finish(false, 2);
    EXPECT_EQ(std::get<Stage::Finished>(places.stage.value).ranking, (std::vector<std::size_t>{2, 1, 0}));
}

} // namespace
