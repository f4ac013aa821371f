#pragma once
// The events of one level run step: the run's own (checkpoints, respawns, the goal, layer switches)
// and those of its campaign combat. Read by the shell after every step.
#include <cstdint>
#include <quadrel/vector.hpp>
#include <type_traits>
#include <variant>
#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/combat/enemy.hpp>
#include <zoomfray/combat/event.hpp>

namespace zoomfray::run {

using quadrel::vector::Vector;

struct RunEvent {
    // A checkpoint later than every one reached before.
    struct Checkpoint {
        friend constexpr bool operator==(Checkpoint, Checkpoint) = default;
    };
    struct Respawned {
        friend constexpr bool operator==(Respawned, Respawned) = default;
    };
    struct Goal {
        friend constexpr bool operator==(Goal, Goal) = default;
    };
    // The player started one of the twelve attacks.
    struct Attack {
        character::animation::AnimationKey key = character::animation::AnimationKey::Punch;
        friend constexpr bool operator==(Attack, Attack) = default;
    };
    struct Hit {
        float strength = 0.0f;
        Vector position;
        friend constexpr bool operator==(const Hit &, const Hit &) = default;
    };
    struct Blocked {
        Vector position;
        friend constexpr bool operator==(const Blocked &, const Blocked &) = default;
    };
    struct PlayerHurt {
        Vector position;
        friend constexpr bool operator==(const PlayerHurt &, const PlayerHurt &) = default;
    };
    // Any enemy but a boss: its kind, the seconds of time bonus and where it fell.
    struct EnemyDefeated {
        combat::enemy::EnemyKind kind = combat::enemy::EnemyKind::Walker;
        float bonus = 0.0f;
        Vector position;
        friend constexpr bool operator==(const EnemyDefeated &, const EnemyDefeated &) = default;
    };
    struct BossDefeated {
        Vector position;
        friend constexpr bool operator==(const BossDefeated &, const BossDefeated &) = default;
    };
    struct ShotFired {
        Vector position;
        friend constexpr bool operator==(const ShotFired &, const ShotFired &) = default;
    };
    struct PlayerDown {
        friend constexpr bool operator==(PlayerDown, PlayerDown) = default;
    };
    // A layer switch was tried and refused.
    struct LayerBlocked {
        friend constexpr bool operator==(LayerBlocked, LayerBlocked) = default;
    };
    // The character now moves on this layer.
    struct LayerSwitched {
        std::uint8_t layer = 0;
        friend constexpr bool operator==(LayerSwitched, LayerSwitched) = default;
    };

    // The alternative's index is the event's number, 0 to 12.
    using Value = std::variant<Checkpoint, Respawned, Goal, Attack, Hit, Blocked, PlayerHurt, EnemyDefeated,
                               BossDefeated, ShotFired, PlayerDown, LayerBlocked, LayerSwitched>;
    Value value;

    template <class Event>
    requires std::is_constructible_v<Value, Event>
    constexpr RunEvent(Event event) : value(event) {}

    // The run event of a combat event, with the same payload; a boss's defeat keeps its position only.
    static RunEvent of(const combat::CombatEvent &event);

    constexpr std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index()); }
    template <class Event> const Event *get() const { return std::get_if<Event>(&value); }

    friend constexpr bool operator==(const RunEvent &, const RunEvent &) = default;
};

} // namespace zoomfray::run
