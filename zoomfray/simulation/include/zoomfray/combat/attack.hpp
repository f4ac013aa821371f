#pragma once
// The player attack that campaign combat follows: what it has hit, and when.
#include <cstdint>
#include <vector>
#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animator_attack.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::combat::attack {

// An enemy (tag 0) or an enemy shot (tag 1), by identifier.
struct Target {
    enum class Tag : std::uint8_t { Enemy = 0, Shot = 1 };
    Tag tag = Tag::Enemy;
    std::uint32_t id = 0;

    friend constexpr bool operator==(Target, Target) = default;
};

// A target with the attack time of its last hit.
struct Struck {
    Target target;
    float time = 0.0f;

    friend constexpr bool operator==(Struck, Struck) = default;
};

struct CurrentAttack {
    std::vector<Struck> targets;
    float time = 0.0f; // the attack's time when last seen
    side::Side side = side::Side::Right;
    character::animator::AttackPhase phase = character::animator::AttackPhase::Windup;
    character::animation::AnimationKey key = character::animation::AnimationKey::Punch;

    friend bool operator==(const CurrentAttack &, const CurrentAttack &) = default;
};

} // namespace zoomfray::combat::attack
