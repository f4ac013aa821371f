// The animator's attacks: their phases, the cancel rule's say, the request buffered during an attack
// and started once the running one is in recovery.
#include <zoomfray/character/animator.hpp>

namespace zoomfray::character::animator {

namespace {

using animation::AnimationKey;
using K = AnimationKey;

} // namespace

// Windup, active time and recovery at scale 1; a Punch lasts 0.08 + 0.08 + 0.18 = 0.34. Keys that
// are no attacks get the default phases.
AttackPhases attack_phases(AnimationKey key) {
    switch (key) {
    case K::Punch:
        return {0.08f, 0.08f, 0.18f};
    case K::Kick:
        return {0.1f, 0.1f, 0.24f};
    case K::Launcher:
        return {0.14f, 0.1f, 0.3f};
    case K::Aerial:
        return {0.06f, 0.16f, 0.2f};
    case K::Rush:
        return {0.04f, 0.32f, 0.16f};
    case K::Cross:
        return {0.07f, 0.07f, 0.16f};
    case K::Finisher:
        return {0.1f, 0.1f, 0.28f};
    case K::Spike:
        return {0.08f, 0.1f, 0.22f};
    case K::Special:
        return {0.12f, 0.08f, 0.26f};
    case K::SpecialSide:
        return {0.08f, 0.2f, 0.22f};
    case K::SpecialUp:
        return {0.06f, 0.18f, 0.3f};
    case K::SpecialDown:
        return {0.1f, 0.16f, 0.28f};
    default:
        return {};
    }
}

std::optional<AnimationKey> Animator::ask(std::optional<AttackState> state, AnimationKey requested) const {
    // A cleared cancel rule falls back to rush_cancels.
    return (cancel != nullptr ? cancel : &animation::rush_cancels)(state, requested);
}

// True means that an attack started now. A request refused by the rule during an attack is queued
// and still returns false; one refused in other states is lost.
bool Animator::attack(const vellum::Shapes &shapes, AnimationKey requested, Side to_side, float scale) {
    return around(shapes, [&] {
        std::optional<AnimationKey> chosen;
        if (action == ActionKind::Attack && animation::is_attack(key)) {
            chosen = ask(attack_state(), requested);
            if (!chosen) {
                // There is one place in the queue, so a later request replaces the earlier. The
                // requested key is kept, as the rule is asked again when its turn comes.
                queued = QueuedAttack{scale, requested, to_side};
                return false;
            }
        } else if (action == ActionKind::Free || interruptible || key == K::LayerBack ||
                   key == K::LayerFront || (key == K::Transform && time >= 0.4f * total)) {
            chosen = ask(std::nullopt, requested);
            if (!chosen) {
                return false;
            }
        } else {
            return false; // a timed action such as hurt, win, salto or a turn runs
        }
        start_attack(*chosen, to_side, scale);
        return true;
    });
}

void Animator::start_attack(AnimationKey chosen, Side to_side, float scale) {
    queued.reset();
    side = to_side;
    key = chosen;
    time = 0.0f;
    action = ActionKind::Attack;
    const auto phases = attack_phases(chosen);
    // The scale stretches the three phases alike, and the total is their sum, so phase_at and the
    // end of the action agree.
    windup = phases.windup * scale;
    active = phases.active * scale;
    recovery = phases.recovery * scale;
    total = windup + active + recovery;
    interruptible = false;
}

AttackPhase Animator::phase_at(float at) const {
    // A time on a boundary belongs to the later phase: for a Punch at scale 1, 0.08 is already
    // active.
    if (at < windup) {
        return AttackPhase::Windup;
    }
    return at < windup + active ? AttackPhase::Active : AttackPhase::Recovery;
}

std::optional<AttackState> Animator::attack_state() const {
    if (action != ActionKind::Attack || !animation::is_attack(key)) {
        return std::nullopt;
    }
    return AttackState{time, key, phase_at(time), side};
}

bool Animator::start_queued() {
    if (!queued) {
        return false;
    }
    const bool attacking = action == ActionKind::Attack && animation::is_attack(key);
    // During an attack the request waits for the recovery; in another timed action it is tried at
    // once.
    if (attacking && phase_at(time) != AttackPhase::Recovery) {
        return false;
    }
    // Copied before the reset, which destroys the queued value. As it is cleared before the rule
    // is asked, a refusal drops the request instead of trying it again in the next step.
    const QueuedAttack request = *queued;
    queued.reset();
    const auto chosen = ask(attacking ? attack_state() : std::nullopt, request.key);
    if (!chosen) {
        return false;
    }
    start_attack(*chosen, request.side, request.scale);
    return true;
}

} // namespace zoomfray::character::animator
