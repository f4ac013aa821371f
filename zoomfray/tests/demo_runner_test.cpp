// Puppets of versus clips: the target, fleeing, charging, chasing with its jumps and ducks, and the
// boost puppet's one punch-and-kick press.
#include "versus_match_fixture.hpp"

#include <gtest/gtest.h>

#include <zoomfray/demo/runner.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/versus/bot.hpp>

namespace {

using namespace versus_fixture;
using zoomfray::demo::runner::Boost;
using zoomfray::demo::runner::Mask;
using zoomfray::demo::runner::nearest;
using zoomfray::demo::runner::Puppet;
using zoomfray::demo::runner::Runner;
using zoomfray::demo::scenario::RunKind;
using zoomfray::input::Action;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::bot::Bot;
using zoomfray::versus::device::Level;

constexpr Mask bit(Action a) {
    return static_cast<Mask>(1u << static_cast<unsigned>(a));
}
constexpr Mask left = bit(Action::Left);
constexpr Mask right = bit(Action::Right);
constexpr Mask down = bit(Action::Down);
constexpr Mask jump = bit(Action::Jump);

// Fighters on teams of their own, in the fight, settled on the floor of the default world.
Match fighting(const std::vector<Entry> &entries) {
    Match match = match_of(entries);
    match.stage = Stage::Fight{};
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        match.fighters[i].team = static_cast<std::uint8_t>(i);
    }
    for (int i = 0; i < 60; ++i) {
        for (Fighter &f : match.fighters) {
            f.character.update(match.world, {}, 1.0f / 60.0f);
        }
    }
    return match;
}

zoomfray::versus::arena::Extent extent(const Match &match) {
    return *zoomfray::versus::arena::Extent::of(match.world, 0);
}

void move_to(Fighter &f, float x, float y) {
    f.character.state.movement.transform.position = {x, y};
}

TEST(Runner, TheTargetIsTheHorizontallyClosestOpponentInPlay) {
    Match match = fighting({{"gummet", 0}, {"pip", 150}, {"pip", -120}, {"pip", 400}});
    // Far above but closest sideways: the runner's target, not the CPU bot's (which adds |dy|).
    move_to(match.fighters[2], -100.0f, ground_y - 300.0f);
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{2});
    EXPECT_EQ(zoomfray::versus::bot::nearest(match, 0), std::optional<std::size_t>{1});
    // A tie goes to the first in fighter order.
    move_to(match.fighters[2], -150.0f, ground_y);
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{1});
    // Team mates, other layers and fighters out of play are no targets; hovering ones are.
    match.fighters[1].team = 0;
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{2});
    match.fighters[2].character.state.layer = 1;
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{3});
    match.fighters[3].standing = Standing::Waiting{1.0f};
    EXPECT_EQ(nearest(match, 0), std::nullopt);
    match.fighters[3].standing = Standing::Hovering{1.0f};
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{3});
    EXPECT_EQ(nearest(match, 4), std::nullopt);
}

TEST(Runner, AFleeingFighterRunsAwayTurnsAtTheEdgeAndRestsWhenSafe) {
    const Match floor = fighting({{"gummet", 0}, {"pip", 0}});
    const auto e = extent(floor);
    struct Case {
        float runner;
        float chaser;
        Mask first;
    };
    const Case cases[] = {
        {0.0f, -100.0f, right},                     // away from a chaser on the left
        {0.0f, 100.0f, left},                       // away from a chaser on the right
        {e.right - 191.0f, e.right - 291.0f, left}, // under 192 px ahead: turns
        {e.right - 192.0f, e.right - 292.0f, right},
        {e.left + 150.0f, e.left + 250.0f, right},
        {0.0f, -161.0f, 0}, // far enough away: holds nothing
        {0.0f, -160.0f, right},
    };
    for (const Case &c : cases) {
        Match match = floor;
        move_to(match.fighters[0], c.runner, ground_y);
        move_to(match.fighters[1], c.chaser, ground_y);
        Puppet puppet = Puppet::runner(RunKind::Flee);
        EXPECT_EQ(puppet.think(match, 0), c.first) << c.runner << " from " << c.chaser;
    }

    // Against the right wall it reverses and keeps its new way; the side of the chaser only counts on
    // the first step.
    Match match = floor;
    move_to(match.fighters[0], e.right - 100.0f, ground_y);
    move_to(match.fighters[1], e.right - 200.0f, ground_y);
    Puppet puppet = Puppet::runner(RunKind::Flee);
    EXPECT_EQ(puppet.think(match, 0), left);
    move_to(match.fighters[0], 0.0f, ground_y);
    move_to(match.fighters[1], -100.0f, ground_y);
    EXPECT_EQ(puppet.think(match, 0), left); // now running toward the chaser
    move_to(match.fighters[0], e.left + 100.0f, ground_y);
    move_to(match.fighters[1], e.left + 200.0f, ground_y);
    EXPECT_EQ(puppet.think(match, 0), right);
    EXPECT_EQ(std::get<Runner>(puppet.value).steps, 3u);
    EXPECT_EQ(std::get<Runner>(puppet.value).direction, 1.0f);
}

TEST(Runner, AChargeRunsToItsTargetAndArrivesWithin24Pixels) {
    const struct {
        float dx;
        Mask held;
        bool arrived;
    } cases[] = {{300.0f, right, false}, {-300.0f, left, false}, {24.0f, right, false}, {-24.0f, left, false},
                 {23.9f, 0, true},       {-23.9f, 0, true},      {0.0f, 0, true}};
    for (const auto &c : cases) {
        Match match = fighting({{"gummet", 0}, {"pip", c.dx}});
        Puppet puppet = Puppet::runner(RunKind::Charge);
        EXPECT_EQ(puppet.think(match, 0), c.held) << c.dx;
        EXPECT_EQ(puppet.arrived(), c.arrived) << c.dx;
    }
    // Once arrived it holds nothing, even when the target runs off.
    Match match = fighting({{"gummet", 0}, {"pip", 10}});
    Puppet puppet = Puppet::runner(RunKind::Charge);
    EXPECT_EQ(puppet.think(match, 0), 0);
    move_to(match.fighters[1], 300.0f, ground_y);
    EXPECT_EQ(puppet.think(match, 0), 0);
    EXPECT_TRUE(puppet.arrived());
    EXPECT_FALSE(Puppet::runner(RunKind::Chase).arrived());
    EXPECT_FALSE(Puppet::boost(1, Level::Hard).arrived());
}

TEST(Runner, AChaserJumpsOnlyStandingFarAwayAndEvery80Steps) {
    Match match = fighting({{"gummet", 0}, {"pip", 300}});
    ASSERT_NE(match.fighters[0].character.state.points.front().ground(), nullptr);
    Puppet puppet = Puppet::runner(RunKind::Chase);
    std::vector<std::size_t> jumps;
    for (std::size_t step = 0; step < 170; ++step) {
        const Mask held = puppet.think(match, 0);
        EXPECT_TRUE(held & right) << step;
        EXPECT_FALSE(held & down) << step;
        if (held & jump) {
            jumps.push_back(step);
        }
    }
    EXPECT_EQ(jumps, (std::vector<std::size_t>{0, 1, 80, 81, 160, 161}));

    // Within 96 px, or not ready (stunned, no air dash left), it only runs.
    const auto runs_only = [](Match m, float dx) {
        move_to(m.fighters[1], dx, ground_y);
        Puppet p = Puppet::runner(RunKind::Chase);
        return p.think(m, 0);
    };
    EXPECT_EQ(runs_only(match, 96.0f), right);
    EXPECT_EQ(runs_only(match, -96.0f), left);
    EXPECT_EQ(runs_only(match, -97.0f), left | jump);
    Match stunned = match;
    stunned.fighters[0].stun = 0.5f;
    EXPECT_EQ(runs_only(stunned, 300.0f), right);
    Match tired = match;
    tired.fighters[0].character.state.dashes_left = 0;
    EXPECT_EQ(runs_only(tired, 300.0f), right);

    // Off the ground it does not start a ground jump.
    Match air = match;
    air.fighters[0].character.state.points.front() = zoomfray::character::state::PointState::Free{};
    EXPECT_EQ(runs_only(air, 300.0f), right);
}

TEST(Runner, AFallingChaserJumpsAgainAndDucks) {
    Match match = fighting({{"gummet", 0}, {"pip", -50}});
    auto &c = match.fighters[0].character.state;
    c.points.front() = zoomfray::character::state::PointState::Free{};
    c.movement.movement.velocity = {0.0f, 16.0f};
    Puppet puppet = Puppet::runner(RunKind::Chase);
    EXPECT_EQ(puppet.think(match, 0), left); // not falling fast enough
    c.movement.movement.velocity = {0.0f, 16.5f};
    EXPECT_EQ(puppet.think(match, 0), left | down | jump);
    // Down is held while the step count stays below 1 + 37.
    std::size_t ducked = 0;
    for (std::size_t step = 2; step < 38; ++step) {
        const Mask held = puppet.think(match, 0);
        if (held == (left | down)) {
            ++ducked;
        } else {
            EXPECT_EQ(held, left | down | jump) << step; // still falling: it jumps again
            EXPECT_EQ(step, 37u);
        }
    }
    EXPECT_EQ(ducked, 35u);
}

// A boost fighter in reach of its target with a full meter, and the bot it plays as.
struct BoostRig {
    Match match = fighting({{"gummet", 0}, {"pip", 60}});
    Puppet puppet = Puppet::boost(0xD8377A75u, Level::Normal);
    Bot twin{0x83E693E1u, Level::Normal};

    BoostRig() { match.fighters[0].meter.charge = 100.0f; }

    // The steps of the press, each checked to be 0x180; the steps of the release go to `released`.
    // Every other step gives the bot's own mask.
    std::vector<std::size_t> presses(std::size_t steps) {
        std::vector<std::size_t> found;
        for (std::size_t step = 1; step <= steps; ++step) {
            const std::uint8_t before = std::get<Boost>(puppet.value).stage;
            const Mask own = twin.think(match, 0);
            const Mask held = puppet.think(match, 0);
            const std::uint8_t after = std::get<Boost>(puppet.value).stage;
            if (before == 0 && after == 1) {
                EXPECT_EQ(held, 0) << step;
                released.push_back(step);
            } else if (before == 1) {
                EXPECT_EQ(held, 0x180) << step;
                found.push_back(step);
            } else {
                EXPECT_EQ(held, own) << step;
            }
        }
        return found;
    }
    std::vector<std::size_t> released;
};

TEST(Runner, ABoostPuppetPressesPunchAndKickOnceAfterAOneStepRelease) {
    EXPECT_EQ(std::get<Boost>(Puppet::boost(0xD8377A75u, Level::Normal).value).bot,
              Bot(0x83E693E1u, Level::Normal));
    EXPECT_EQ(std::get<Boost>(Puppet::boost(0xD8377A74u, Level::Hard).value).bot.rng, 0x83E693E1u);

    BoostRig full;
    EXPECT_EQ(full.presses(200), (std::vector<std::size_t>{66}));
    EXPECT_EQ(full.released, (std::vector<std::size_t>{65}));
    EXPECT_EQ(std::get<Boost>(full.puppet.value).stage, 3);

    // No press without a full meter, while boosted, or with the target out of reach either way.
    const auto never = [](auto change) {
        BoostRig rig;
        change(rig.match);
        return rig.presses(200).empty() && rig.released.empty();
    };
    EXPECT_TRUE(never([](Match &m) { m.fighters[0].meter.charge = 99.9f; }));
    EXPECT_TRUE(never([](Match &m) { m.fighters[0].meter.transformed = true; }));
    EXPECT_TRUE(never([](Match &m) { move_to(m.fighters[1], 97.0f, ground_y); }));
    EXPECT_TRUE(never([](Match &m) { move_to(m.fighters[1], 96.0f, ground_y - 97.0f); }));
    EXPECT_FALSE(never([](Match &m) { move_to(m.fighters[1], -96.0f, ground_y - 96.0f); }));

    // Once released, the press follows even when the target has left.
    BoostRig rig;
    rig.presses(65);
    ASSERT_EQ(rig.released, (std::vector<std::size_t>{65}));
    move_to(rig.match.fighters[1], 500.0f, ground_y);
    EXPECT_EQ(rig.puppet.think(rig.match, 0), 0x180);
}

TEST(Runner, OutOfPlayARunnerHoldsNothingAndABoostPuppetPlaysItsBot) {
    for (const RunKind kind : {RunKind::Flee, RunKind::Chase, RunKind::Charge}) {
        Match match = fighting({{"gummet", 0}, {"pip", 300}});
        match.fighters[0].standing = Standing::Waiting{1.0f};
        Puppet puppet = Puppet::runner(kind);
        EXPECT_EQ(puppet.think(match, 0), 0);
        EXPECT_EQ(puppet.think(match, 5), 0);
        // No target at all: nothing either.
        match.fighters[0].standing = Standing::Fighting{};
        match.fighters[1].standing = Standing::Out{};
        EXPECT_EQ(puppet.think(match, 0), 0);
        EXPECT_EQ(std::get<Runner>(puppet.value).steps, 3u);
    }

    // Waiting to respawn, the boost puppet gives what its bot gives, and its bot has thought.
    BoostRig rig;
    rig.match.fighters[0].standing = Standing::Waiting{1.0f};
    EXPECT_TRUE(rig.presses(100).empty());
    EXPECT_TRUE(rig.released.empty());
    EXPECT_EQ(std::get<Boost>(rig.puppet.value).bot, rig.twin);
    // Back in play with the meter full, the press comes at once: its steps kept counting.
    rig.match.fighters[0].standing = Standing::Fighting{};
    EXPECT_EQ(rig.presses(2), (std::vector<std::size_t>{2}));

    // An index past the fighters: the bot's mask too.
    Puppet past = Puppet::boost(1, Level::Hard);
    EXPECT_EQ(past.think(rig.match, 7), 0);
}

} // namespace
