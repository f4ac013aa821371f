#pragma once
// The report of a running attack and the rule that decides which requested attack may start.
#include <cstdint>
#include <optional>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animator {

enum class AttackPhase : std::uint8_t { Windup = 0, Active = 1, Recovery = 2 };

struct AttackState {
    float time = 0.0f; // seconds since the attack started
    animation::AnimationKey key = animation::AnimationKey::Punch;
    AttackPhase phase = AttackPhase::Windup;
    side::Side side = side::Side::Right;

    friend bool operator==(const AttackState &, const AttackState &) = default;
};

// Given the running attack (none when no attack runs) and the requested key, the key that starts now.
using CancelRule = std::optional<animation::AnimationKey> (*)(std::optional<AttackState> state,
                                                              animation::AnimationKey requested);

} // namespace zoomfray::character::animator
