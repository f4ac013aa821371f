#pragma once
// The events of one campaign combat step, read by the level run after the step.
#include <cstdint>
#include <quadrel/vector.hpp>
#include <type_traits>
#include <variant>
#include <zoomfray/combat/enemy.hpp>

namespace zoomfray::combat {

using quadrel::vector::Vector;

struct CombatEvent {
    // The player started an attack (keys 0 to 11).
    struct Attack {
        std::uint8_t key = 0;
        friend constexpr bool operator==(Attack, Attack) = default;
    };
    // The player's attack, bolt or stomp hit an enemy or a shot.
    struct Hit {
        float strength = 0.0f;
        Vector position;
        friend constexpr bool operator==(const Hit &, const Hit &) = default;
    };
    // An enemy blocked the player's attack or bolt.
    struct Blocked {
        Vector position;
        friend constexpr bool operator==(const Blocked &, const Blocked &) = default;
    };
    // The player lost a hit; position is the player's.
    struct PlayerHurt {
        Vector position;
        friend constexpr bool operator==(const PlayerHurt &, const PlayerHurt &) = default;
    };
    // An enemy was defeated: its centre and the seconds of time bonus it gave.
    struct EnemyDefeated {
        enemy::EnemyKind kind = enemy::EnemyKind::Walker;
        Vector position;
        float bonus = 0.0f;
        friend constexpr bool operator==(const EnemyDefeated &, const EnemyDefeated &) = default;
    };
    // An enemy shot entered play.
    struct ShotFired {
        Vector position;
        friend constexpr bool operator==(const ShotFired &, const ShotFired &) = default;
    };
    // The player lost the last hit: the end of a life.
    struct PlayerDown {
        friend constexpr bool operator==(PlayerDown, PlayerDown) = default;
    };

    // The alternative's index is the event's tag, 0 to 6.
    using Value = std::variant<Attack, Hit, Blocked, PlayerHurt, EnemyDefeated, ShotFired, PlayerDown>;
    Value value;

    template <class Event>
    requires std::is_constructible_v<Value, Event>
    constexpr CombatEvent(Event event) : value(event) {}

    // The one-byte tag.
    constexpr std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index()); }
    template <class Event> const Event *get() const { return std::get_if<Event>(&value); }

    friend constexpr bool operator==(const CombatEvent &, const CombatEvent &) = default;
};

} // namespace zoomfray::combat
