/*
 * Decides which attack, if any, follows a requested one. With nothing running the request passes
 * unchanged; otherwise the running attack's phase and key select a combo step or a cancel, and no
 * value means the request is refused. The order of the tests matters, as combos come before the
 * general cancel rule.
 */
#include <zoomfray/character/chain.hpp>

namespace zoomfray::combat::chain {

namespace {
using character::animation::AnimationKey;

bool is_special(AnimationKey key) {
    return key == AnimationKey::Special || key == AnimationKey::SpecialSide ||
           key == AnimationKey::SpecialUp || key == AnimationKey::SpecialDown;
}

// Launcher, rush and the four specials cancel other attacks.
bool is_cancel_attack(AnimationKey key) {
    return key == AnimationKey::Launcher || key == AnimationKey::Rush || is_special(key);
}
} // namespace

std::optional<AnimationKey> next_attack(std::optional<character::animator::AttackState> current,
                                        AnimationKey requested) {
    if (!current) {
        return requested;
    }
    // During the windup nothing can replace the attack, not even a special.
    if (current->phase == character::animator::AttackPhase::Windup) {
        return std::nullopt;
    }
    const AnimationKey running = current->key;
    if (running == AnimationKey::Cross &&
        (requested == AnimationKey::Punch || requested == AnimationKey::Kick)) {
        return AnimationKey::Finisher;
    }
    if (running == AnimationKey::Punch) {
        if (requested == AnimationKey::Punch) {
            return AnimationKey::Cross;
        }
        if (requested == AnimationKey::Kick) {
            return AnimationKey::Kick;
        }
    }
    if (running == AnimationKey::Aerial && requested == AnimationKey::Spike) {
        return AnimationKey::Spike;
    }
    // Rush may cancel Launcher, but not another Rush, and a running special cannot be cancelled at
    // all.
    if (is_cancel_attack(requested) && requested != running && !is_special(running)) {
        return requested;
    }
    return std::nullopt;
}

} // namespace zoomfray::combat::chain
