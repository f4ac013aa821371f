#pragma once
// Puppets of versus clips: a fighter driven through an input device instead of a CPU player, so that a
// clip can show a fighter running away, a chase, a charge, or a fighter that transforms with its boost.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include <zoomfray/demo/plan.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/bot.hpp>

namespace zoomfray::demo::runner {

using Mask = zoomfray::versus::bot::Mask;

// A scripted run: away from the target, after it, or into it.
struct Runner {
    std::uint32_t steps = 0;      // steps thought so far
    float direction = 1.0f;       // Flee: +1 right, -1 left
    std::uint32_t duck_until = 0; // Chase: down held while steps is below it
    std::uint32_t jump_ready = 0; // Chase: no new jump while steps is below it
    std::uint32_t jump_until = 0; // Chase: jump held while steps is below it
    scenario::RunKind kind = scenario::RunKind::Flee;
    bool arrived = false; // Charge: the target is reached

    Mask think(const zoomfray::versus::battle::Match &match, std::size_t index);

    friend bool operator==(const Runner &, const Runner &) = default;
};

// A CPU player that presses punch and kick together once its meter is full and its target is close.
struct Boost {
    zoomfray::versus::bot::Bot bot;
    std::uint32_t steps = 0;
    std::uint8_t stage = 0; // 0 waiting, 1 released, 2 pressed, 3 done

    // The bot's own mask, but for the one-step release and the punch-and-kick press of the boost.
    Mask think(const zoomfray::versus::battle::Match &match, std::size_t index);

    friend bool operator==(const Boost &, const Boost &) = default;
};

struct Puppet {
    std::variant<Runner, Boost> value;

    static Puppet runner(scenario::RunKind kind);
    // The bot's random state is the clip's bot seed with its lowest bit cleared, XOR 0x5BD1E995.
    static Puppet boost(std::uint32_t bot_seed, zoomfray::versus::device::Level level);

    // The held-action mask of fighter `index` for this step.
    Mask think(const zoomfray::versus::battle::Match &match, std::size_t index);
    // A charge that reached its target: no more input, its fighter goes to a CPU player.
    bool arrived() const;

    friend bool operator==(const Puppet &, const Puppet &) = default;
};

// The target of fighter `index`: the horizontally closest other fighter in play, of another team, on
// the same layer; the first in fighter order on ties.
std::optional<std::size_t> nearest(const zoomfray::versus::battle::Match &match, std::size_t index);

} // namespace zoomfray::demo::runner
