// CPU players: seeds and rolls, the decision rhythm, presses, tumble flips, recovery, targets, run-ups,
// charges and dodges.
#include "versus_match_fixture.hpp"

#include <gtest/gtest.h>
#include <zoomfray/input/action.hpp>
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/versus/bot.hpp>

namespace {

using namespace versus_fixture;
using zoomfray::input::Action;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::bot::Bot;
using zoomfray::versus::bot::Bots;
using zoomfray::versus::bot::BotState;
using zoomfray::versus::bot::Mask;
using zoomfray::versus::bot::nearest;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;

constexpr Mask bit(Action a) {
    return static_cast<Mask>(1u << static_cast<unsigned>(a));
}

// A match in its fight, every fighter a CPU player at the level, standing settled on the floor.
Match fighting(const std::vector<Entry> &entries, Level level = Level::Normal) {
    Match match = match_of(entries);
    match.stage = Stage::Fight{};
    for (auto &f : match.fighters) {
        f.control = Device::computer(level);
        f.team = static_cast<std::uint8_t>(&f - match.fighters.data());
    }
    for (int i = 0; i < 60; ++i) {
        for (auto &f : match.fighters) {
            f.character.update(match.world, {}, 1.0f / 60.0f);
        }
    }
    return match;
}

zoomfray::versus::arena::Extent extent(const Match &match) {
    return *zoomfray::versus::arena::Extent::of(match.world, 0);
}

// An attack in its active phase.
zoomfray::versus::battle::AttackTrack active_attack() {
    zoomfray::versus::battle::AttackTrack a;
    a.key = 1;
    a.phase = 1;
    return a;
}

TEST(Bots, SeedsRollsAndSlots) {
    Bot bot(1, Level::Normal);
    std::vector<std::uint32_t> rolls;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t before = bot.rng;
        bot.roll(0);
        EXPECT_NE(bot.rng, before);
        rolls.push_back(bot.rng % 100);
    }
    EXPECT_EQ(rolls, (std::vector<std::uint32_t>{69, 89, 61}));
    Bot at(1, Level::Normal);
    EXPECT_FALSE(at.roll(69)); // 69 is not below 69
    Bot again(1, Level::Normal);
    EXPECT_TRUE(again.roll(70));

    Match match = fighting({{"gummet", -300}, {"pip", -100}, {"gummet", 100}, {"pip", 300}});
    match.fighters[2].control = Device::arrow_keys();
    const Bots zero = Bots::for_match(match, 0);
    ASSERT_EQ(zero.bots.size(), 4u);
    EXPECT_EQ(zero.bots[0]->rng, 1u);
    EXPECT_EQ(zero.bots[1]->rng, 3u);
    EXPECT_FALSE(zero.bots[2].has_value());
    EXPECT_EQ(zero.bots[3]->rng, 5u);
    const Bots seven = Bots::for_match(match, 7);
    EXPECT_EQ(seven.bots[0]->rng, seven.bots[1]->rng);
    EXPECT_EQ(seven.bots[0]->rng, (7u * 2654435769u + 1u) | 1u);
    match.fighters[1].control = Device::computer(Level::Hard);
    EXPECT_EQ(Bots::for_match(match, 0).bots[1]->level, Level::Hard);

    // The device input stands in for a player's slot; a short device list gives 0.
    Bots bots = Bots::for_match(match, 0);
    const Mask devices[] = {0, 0, 0x0102};
    EXPECT_EQ(bots.inputs(match, devices)[2], 0x0102);
    EXPECT_EQ(bots.inputs(match, std::span<const Mask>{})[2], 0);
}

TEST(Bots, OutsideTheFightEveryBotIsSilentAndReset) {
    Match match = fighting({{"gummet", -20}, {"pip", 20}});
    match.stage = Stage::Countdown{};
    Bot bot(1, Level::Hard);
    bot.state = BotState::Press;
    bot.state_steps = 100;
    bot.dodging = true;
    bot.last = 0xFF;
    EXPECT_EQ(bot.think(match, 0), 0);
    EXPECT_EQ(bot.state, BotState::Idle);
    EXPECT_FALSE(bot.dodging);
    EXPECT_EQ(bot.last, 0);
    // So is a waiting fighter's bot in the fight, and a bot of an index past the fighters.
    match.stage = Stage::Fight{};
    match.fighters[0].standing = Standing::Waiting{1.0f};
    bot.state = BotState::Charge;
    EXPECT_EQ(bot.think(match, 0), 0);
    EXPECT_EQ(bot.state, BotState::Idle);
    const Bot before = bot;
    EXPECT_EQ(bot.think(match, 9), 0);
    EXPECT_EQ(bot, before);
}

TEST(Bots, DecisionsComeEverySixthStepForHardAndEveryTwentyFifthForEasy) {
    for (const auto &[level, every] : {std::pair{Level::Hard, 6}, std::pair{Level::Easy, 25}}) {
        // Far apart: approaching, never charging (beyond the charge window).
        Match match = fighting({{"gummet", -400}, {"pip", 400}}, level);
        Bot bot(1, level);
        std::vector<int> decided;
        for (int i = 0; i < 60; ++i) {
            bot.think(match, 0);
            if (bot.wait == static_cast<std::uint32_t>(every - 1)) {
                decided.push_back(i);
            }
        }
        ASSERT_GE(decided.size(), 2u);
        for (std::size_t k = 1; k < decided.size(); ++k) {
            EXPECT_EQ(decided[k] - decided[k - 1], every);
        }
    }
    // Between decisions Jump, Punch and Kick are pressed every other step; directions stay held.
    Match match = fighting({{"gummet", -400}, {"pip", 400}});
    Bot bot(1, Level::Normal);
    bot.wait = 100;
    bot.held = static_cast<Mask>(bit(Action::Punch) | bit(Action::Kick) | bit(Action::Right));
    const Mask all = bot.held;
    const Mask only_right = bit(Action::Right);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bot.think(match, 0), i % 2 == 0 ? all : only_right) << i;
    }
}

TEST(Bots, EasyBotsNeverDodgeRecoverOrCharge) {
    Match match = fighting({{"gummet", -150}, {"pip", 0}}, Level::Easy);
    // The opponent attacks within the threat box every other step.
    Bot bot(1, Level::Easy);
    for (int i = 0; i < 400; ++i) {
        match.fighters[1].attack = i % 2 == 0 ? std::optional(active_attack()) : std::nullopt;
        match.fighters[1].character.state.movement.transform.position.x = i % 2 == 0 ? -150.0f + 30.0f : 0.0f;
        bot.think(match, 0);
        EXPECT_FALSE(bot.dodging);
        EXPECT_NE(bot.state, BotState::Charge);
    }
    // Off the stage and low, falling: an Easy bot does not recover; a Normal one jumps for the middle.
    Match off = fighting({{"gummet", 0}, {"pip", 0}}, Level::Easy);
    const auto e = extent(off);
    auto &body = off.fighters[0].character.state.movement;
    body.transform.position = {e.right + 100.0f, e.top + 50.0f};
    body.movement.velocity = {0, 100};
    off.fighters[1].character.state.layer = 1; // no target
    Bot easy(1, Level::Easy);
    const Mask easy_out = easy.think(off, 0);
    EXPECT_FALSE(easy_out & bit(Action::Up));
    EXPECT_EQ(easy_out, bit(Action::Left)); // walks for the middle
    Bot normal(1, Level::Normal);
    EXPECT_EQ(normal.think(off, 0), bit(Action::Jump) | bit(Action::Left) | bit(Action::Up));
    // Rising, it presses nothing.
    body.movement.velocity = {0, -100};
    Bot rising(1, Level::Normal);
    EXPECT_EQ(rising.think(off, 0), 0);
}

TEST(Bots, AnOpponentOnAnotherLayerOrTeamIsNoTarget) {
    Match match = fighting({{"gummet", 0}, {"pip", 300}, {"gummet", -200}});
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{2});
    match.fighters[2].team = match.fighters[0].team;
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{1});
    match.fighters[1].character.state.layer = 1;
    EXPECT_EQ(nearest(match, 0), std::nullopt);
    match.fighters[1].character.state.layer = 0;
    match.fighters[1].standing = Standing::Out{};
    EXPECT_EQ(nearest(match, 0), std::nullopt);
    match.fighters[1].standing = Standing::Hovering{1.0f};
    EXPECT_EQ(nearest(match, 0), std::optional<std::size_t>{1});
    // Without a target a bot walks for the middle of the stage.
    Match alone = fighting({{"gummet", 0}, {"pip", 0}});
    alone.fighters[1].character.state.layer = 1;
    const auto e = extent(alone);
    alone.fighters[0].character.state.movement.transform.position.x = e.left + 50.0f;
    Bot bot(1, Level::Normal);
    EXPECT_EQ(bot.think(alone, 0), bit(Action::Right));
}

TEST(Bots, ATumblingBotMashesFlipBelowTheSpeedLimit) {
    for (const auto &[speed, mashes] : {std::pair{1199.0f, true}, std::pair{1200.0f, false}}) {
        Match match = fighting({{"gummet", -400}, {"pip", 400}});
        auto &f = match.fighters[0];
        f.flung = zoomfray::versus::battle::Flung{speed, 1.0f};
        f.character.state.movement.transform.rotor = {-1.0f, 0.0f}; // upside down
        Bot bot(1, Level::Normal);
        std::vector<bool> flips;
        for (int i = 0; i < 4; ++i) {
            flips.push_back(bot.think(match, 0) & bit(Action::Flip));
        }
        if (mashes) {
            EXPECT_EQ(flips, (std::vector<bool>{true, false, true, false}));
        } else {
            EXPECT_EQ(flips, (std::vector<bool>{false, false, false, false}));
        }
    }
    // An Easy bot never flips; an upright tumbler does not either.
    Match match = fighting({{"gummet", -400}, {"pip", 400}});
    match.fighters[0].flung = zoomfray::versus::battle::Flung{500.0f, 1.0f};
    Bot upright(1, Level::Normal);
    EXPECT_FALSE(upright.think(match, 0) & bit(Action::Flip));
    match.fighters[0].character.state.movement.transform.rotor = {-1.0f, 0.0f};
    Bot easy(1, Level::Easy);
    EXPECT_FALSE(easy.think(match, 0) & bit(Action::Flip));
}

TEST(Bots, RunUpsTakeHalfTheRoomWithinTheLimit) {
    struct Case {
        float room_left;
        float room_right;
        float dx;
        std::uint32_t limit;
        std::optional<Mask> first;
        std::uint32_t steps;
    };
    const Case cases[] = {
        {300, 300, 10, 120, bit(Action::Left), 120},  // away from a target on the right
        {130, 300, 10, 120, bit(Action::Left), 65},   // half of 130
        {100, 300, 10, 120, bit(Action::Right), 120}, // no room behind: toward the target's side
        {10, 10, 10, 120, std::nullopt, 0},           // no room either way
        {300, 14, -10, 160, bit(Action::Left), 150},  // target on the left, no room to the right
        {300, 300, 0, 4, bit(Action::Left), 8},       // at least 8
    };
    for (const Case &k : cases) {
        Bot bot(1, Level::Normal);
        const float x = 0.0f;
        const auto got = bot.start_run_up(x, x - k.room_left, x + k.room_right, k.dx, k.limit);
        EXPECT_EQ(got, k.first) << k.room_left << " " << k.room_right;
        if (k.first) {
            EXPECT_EQ(bot.state, BotState::RunUp);
            EXPECT_EQ(bot.state_steps, k.steps);
            EXPECT_EQ(bot.run_left, *k.first == bit(Action::Left));
        } else {
            EXPECT_EQ(bot.state, BotState::Idle);
        }
    }
}

TEST(Bots, AChargeStartsAtMidRangeAndIsReleasedWhenFull) {
    Match match = fighting({{"gummet", -150}, {"pip", 0}}, Level::Hard);
    Bot bot(1, Level::Hard);
    int steps = 0;
    while (bot.state != BotState::Charge && steps < 2000) {
        bot.think(match, 0);
        ++steps;
    }
    ASSERT_EQ(bot.state, BotState::Charge);
    EXPECT_EQ(bot.held, bit(Action::Special) | bit(Action::Right));
    // Charging holds Special toward the target until the hold reaches the charge time.
    match.fighters[0].hold = 0.5f;
    EXPECT_EQ(bot.think(match, 0) & bit(Action::Special), bit(Action::Special));
    match.fighters[0].hold = match.fighters[0].special.charge_time;
    EXPECT_EQ(bot.think(match, 0) & bit(Action::Special), 0);
    EXPECT_EQ(bot.state, BotState::Idle);
    EXPECT_EQ(bot.cooldown, 96u);
}

TEST(Bots, AHardBotPlansADodgeWhenAnAttackComesNearAndJumpsAfterTheDelay) {
    // Try seeds until the dodge roll succeeds (50 %); the jump then comes after three more steps.
    bool seen = false;
    for (std::uint32_t seed = 1; seed < 40 && !seen; seed += 2) {
        Match match = fighting({{"gummet", -40}, {"pip", 0}}, Level::Hard);
        Bot bot(seed, Level::Hard);
        bot.wait = 100; // no decisions in the way
        match.fighters[1].attack = active_attack();
        bot.think(match, 0);
        if (!bot.dodging) {
            continue;
        }
        seen = true;
        EXPECT_TRUE(bot.threat_seen);
        EXPECT_EQ(bot.dodge_wait, 2u); // 3, counted down once in the same step
        Mask out = 0;
        for (int i = 0; i < 3; ++i) {
            out = bot.think(match, 0);
        }
        EXPECT_EQ(out, bit(Action::Jump) | bit(Action::Right));
        EXPECT_EQ(bot.dodge_wait, 2u);
    }
    EXPECT_TRUE(seen);
}

} // namespace
