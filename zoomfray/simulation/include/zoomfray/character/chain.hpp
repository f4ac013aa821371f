#pragma once
// The attack chain of every fighter: punches chain into a cross and a finisher, an aerial into a
// spike, and launchers, rushes and specials cancel ordinary attacks past their windup.
#include <optional>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animator_attack.hpp>

namespace zoomfray::combat::chain {

// The attack that starts when `requested` is asked for while `current` runs (none: no attack runs).
std::optional<character::animation::AnimationKey>
next_attack(std::optional<character::animator::AttackState> current,
            character::animation::AnimationKey requested);

} // namespace zoomfray::combat::chain
