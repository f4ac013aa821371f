#pragma once
// CPU players: every step, the bot of a computer-controlled fighter looks at the match and gives the
// input mask a device would, so bots obey the players' rules. A small state machine with counters, one
// opponent chosen afresh at each decision, distance tests and xorshift rolls; deterministic from its seed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <zoomfray/input/device.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::versus::bot {

using Mask = std::uint16_t;

enum class BotState : std::uint8_t { Idle = 0, RunUp = 1, Press = 2, Charge = 3 };

struct Bot {
    bool dodging = false;         // a dodge is planned
    std::uint32_t dodge_wait = 0; // steps until the planned dodge jump
    BotState state = BotState::Idle;
    bool run_left = false;         // the run-up goes left
    std::uint32_t state_steps = 0; // steps left in the state
    std::uint32_t rng = 1;         // xorshift state, never 0
    std::uint32_t wait = 0;        // steps before the next decision
    std::uint32_t cooldown = 0;    // steps before another charge, run-up or down special
    Mask held = 0;                 // chosen at the last decision
    Mask last = 0;                 // output in the previous step
    bool threat_seen = false;      // an attacking opponent was near in the previous step
    device::Level level = device::Level::Normal;

    Bot(std::uint32_t rng, device::Level level);

    // The input of this step for fighter `index`; updates the bot.
    Mask think(const battle::Match &match, std::size_t index);
    // Starts a run-up away from the target (or toward it when there is no room behind); its first mask.
    std::optional<Mask> start_run_up(float x, float left, float right, float dx, std::uint32_t limit);

    // A roll at p %: one xorshift step, then the new state modulo 100 below p.
    bool roll(std::uint32_t percent);

    friend bool operator==(const Bot &, const Bot &) = default;
};

// One optional bot per fighter, in fighter order; none for a fighter played from a device.
struct Bots {
    std::vector<std::optional<Bot>> bots;

    // A bot for every computer-controlled fighter i, its state seed × 2654435769 + i + 1 with the lowest
    // bit set (wrapping), at the control's level.
    static Bots for_match(const battle::Match &match, std::uint32_t seed);
    // One mask per slot: the bot's thought, else the device input of that slot (0 past the list's end).
    std::vector<Mask> inputs(const battle::Match &match, std::span<const Mask> devices);
};

// Ready for a dodge jump: on the stage, not stunned, past its dodge cooldown, an air dash left.
bool ready_to_jump(const battle::Fighter &fighter);

// The opponent to act on: the closest (|dx| + |dy|) other fighter Fighting or Hovering, of another team,
// on the same layer; the first on ties.
std::optional<std::size_t> nearest(const battle::Match &match, std::size_t index);

} // namespace zoomfray::versus::bot
