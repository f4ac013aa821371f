#pragma once
// The effect events through which gameplay reaches the effect state: the shell turns level-run and
// match events into them. A small value: a one-byte tag, one flag byte and at most five floats.
#include <cstdint>
#include <quadrel/vector.hpp>
#include <type_traits>
#include <variant>

namespace zoomfray::fx {

using quadrel::vector::Vector;

// Positions are world pixels (y down), speeds pixels per second, strengths about 0 to 2.
struct FxEvent {
    // A level run, stage, tutorial or match was built and started.
    struct Arrival {
        friend constexpr bool operator==(Arrival, Arrival) = default;
    };
    // A checkpoint was reached, or a tutorial step completed.
    struct Checkpoint {
        friend constexpr bool operator==(Checkpoint, Checkpoint) = default;
    };
    struct Respawn {
        friend constexpr bool operator==(Respawn, Respawn) = default;
    };
    // A level was finished, or the tutorial completed.
    struct Finish {
        friend constexpr bool operator==(Finish, Finish) = default;
    };
    // Campaign combat: the player's attack hit an enemy.
    struct CombatHit {
        bool strong = false; // strength 0.9 or more
        Vector position;
        float strength = 0.0f;
        friend constexpr bool operator==(CombatHit, CombatHit) = default;
    };
    // Versus: a hit was applied; speed is the knock-back speed.
    struct MatchHit {
        bool strong = false; // strength 0.9 or more
        Vector position;
        float strength = 0.0f;
        float speed = 0.0f;
        friend constexpr bool operator==(MatchHit, MatchHit) = default;
    };
    struct Block {
        Vector position;
        friend constexpr bool operator==(Block, Block) = default;
    };
    struct Hurt {
        Vector position;
        friend constexpr bool operator==(Hurt, Hurt) = default;
    };
    // An enemy other than the boss was defeated, or a fighter knocked out.
    struct Defeat {
        Vector position;
        friend constexpr bool operator==(Defeat, Defeat) = default;
    };
    // The boss was defeated, or a knock-out ended the match.
    struct FinalDefeat {
        Vector position;
        friend constexpr bool operator==(FinalDefeat, FinalDefeat) = default;
    };
    // A fighter entered its 10-second form.
    struct FormStart {
        Vector position;
        friend constexpr bool operator==(FormStart, FormStart) = default;
    };
    // A fighter entered its 6-second form.
    struct ShortFormStart {
        Vector position;
        friend constexpr bool operator==(ShortFormStart, ShortFormStart) = default;
    };
    // A hit with a knock-back speed of 512 or more; direction need not be unit.
    struct Knockback {
        float speed = 0.0f;
        Vector position;
        Vector direction;
        friend constexpr bool operator==(Knockback, Knockback) = default;
    };
    // A fighter slammed into a surface, or was knocked out by an impact.
    struct Slam {
        float speed = 0.0f;
        Vector position;
        Vector direction;
        friend constexpr bool operator==(Slam, Slam) = default;
    };
    // A fighter was launched into a tumble, or righted itself out of one.
    struct Tumble {
        Vector position;
        friend constexpr bool operator==(Tumble, Tumble) = default;
    };

    // The alternative's index is the event's tag, 0 to 14.
    using Value = std::variant<Arrival, Checkpoint, Respawn, Finish, CombatHit, MatchHit, Block, Hurt, Defeat,
                               FinalDefeat, FormStart, ShortFormStart, Knockback, Slam, Tumble>;
    Value value;

    template <class Event>
    requires std::is_constructible_v<Value, Event>
    constexpr FxEvent(Event event) : value(event) {}

    // The one-byte tag.
    constexpr std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index()); }
    template <class Event> const Event *get() const { return std::get_if<Event>(&value); }

    friend constexpr bool operator==(const FxEvent &, const FxEvent &) = default;
};

// Copied by value everywhere: a tag, a flag byte and five floats at most.
static_assert(sizeof(FxEvent) <= 24);
static_assert(std::variant_size_v<FxEvent::Value> == 15);
static_assert(FxEvent(FxEvent::CombatHit{}).tag() == 4 && FxEvent(FxEvent::Knockback{}).tag() == 12 &&
              FxEvent(FxEvent::Tumble{}).tag() == 14);

} // namespace zoomfray::fx
