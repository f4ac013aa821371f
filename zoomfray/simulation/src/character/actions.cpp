// Character operations that start animations or read the animator: hurt, tumble, tech, breathing.
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

namespace {

constexpr float tiny = state::tiny;
constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

} // namespace

// The stun is set rather than added to, so a second hit restarts it, and a velocity waiting to be
// resumed is dropped.
void Character::trigger_hurt() {
    state.movement.resume_velocity.reset();
    animator.play(shapes, animator.side, animation::AnimationKey::Hurt);
    state.stun = settings.hurt_stun;
    wave.reset();
}

void Character::start_tumble(Vector knockback) {
    // A knockback of length 640 gives 10; lengths up to 384 give 6 and those from 1152 give 18.
    const float rate =
        std::fmin(std::fmax(std::sqrt(normwise::dot(knockback, knockback)) / 64.0f, 6.0f), 18.0f);
    const float along = normwise::dot(knockback, state.movement.forward());
    float sign = along < 0.0f ? -1.0f : 1.0f;
    // A knockback with almost no part along forward has no usable sign, so the side the front
    // points to decides.
    if (std::fabs(along) <= tiny) {
        sign = front().x < 0.0f ? -1.0f : 1.0f;
    }
    state.movement.tumble = sign * rate;
}

void Character::tech(Vector d) {
    state.movement.tumble.reset();
    state.stun = 0.0f;
    const quadrel::rotor::Rotor r = state.movement.transform.rotor;
    // The angle of the rotor that stands the body against d; 0 (the identity) for no direction.
    const float target = std::sqrt(normwise::dot(d, d)) <= tiny ? 0.0f : std::atan2(-d.x, d.y);
    // The turn still needed to reach the target: a body at π/2 with target 0 gets −π/2.
    float angle = -(std::atan2(r.b, r.s) - target);
    // Both angles lie within ±π, so their difference is at most one full turn out and a single
    // correction gives the shorter way. From 3 to −3 the raw −6 becomes about 0.28.
    if (angle > pi) {
        angle -= two_pi;
    } else if (angle < -pi) {
        angle += two_pi;
    }
    salto = Salto{angle, 0.0f};
    animator.play_for(shapes, animator.side, animation::AnimationKey::Salto, 0.125f);
}

// Advances the animation with a resting motion sample; movement and stun are not changed here.
void Character::animate_only(float dt) {
    animator.update(shapes, animation::MotionSample::resting(), 0.0f, 0.0f, dt);
}

std::optional<animator::AttackState> Character::attack_state() const {
    return animator.attack_state();
}

// The key alone does not decide: with the action free or already interruptible, this is false even
// while the key is still Hurt.
bool Character::hurt() const {
    return animator.key == animation::AnimationKey::Hurt && animator.action != animator::ActionKind::Free &&
           !animator.interruptible;
}

} // namespace zoomfray::character
