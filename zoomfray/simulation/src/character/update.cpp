// One fixed step of a character: stun, the input the movement sees, the movement step, the attack
// chosen from the buttons, a requested turn, the animator's motion sample and the animation rate.
#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

namespace {

using animation::AnimationKey;
using input::Action;
using normwise::dot;
using side::Side;

constexpr float tiny = state::tiny;

// True while the first body point is attached to ground; a character without points counts as
// airborne.
bool ground0(const Character &c) {
    return !c.state.points.empty() && !c.state.points[0].is_free();
}

// Picks at most one attack from the buttons pressed this step. Special wins over Punch and Kick,
// and on the ground Kick wins over Punch.
std::optional<AnimationKey> chosen_attack(const Character &c, const input::Input &in) {
    const auto held = [&](Action a) { return in[a].held; };
    const auto pressed = [&](Action a) { return in[a].pressed; };
    std::optional<AnimationKey> key;
    if (pressed(Action::Special)) {
        if (held(Action::Up)) {
            key = AnimationKey::SpecialUp;
        } else if (held(Action::Down)) {
            // Up was tested first, so it wins when both are held. Left and Right held together
            // cancel out and give the plain Special.
            key = AnimationKey::SpecialDown;
        } else if (held(Action::Left) == held(Action::Right)) {
            key = AnimationKey::Special;
        } else {
            key = AnimationKey::SpecialSide;
        }
    } else if (pressed(Action::Punch) || pressed(Action::Kick)) {
        const bool kick = pressed(Action::Kick);
        const MovementMode mode = c.mode;
        // A Slide counts as airborne only with a back_slide; without one it leads to Rush on a
        // kick.
        const bool airborne = mode == MovementMode::Rise || mode == MovementMode::Fall ||
                              mode == MovementMode::WallJump ||
                              (mode == MovementMode::Slide && c.state.back_slide.has_value());
        if (airborne) {
            key = held(Action::Down) ? AnimationKey::Spike : AnimationKey::Aerial;
        } else if (kick) {
            bool rush = mode == MovementMode::Slide;
            if (!rush) {
                const Vector f = c.state.movement.forward();
                const Vector v = c.state.movement.movement.velocity;
                // Dividing by the squared length measures the speed in units of the forward
                // vector. With f = (1, 0) and v = (-100, 0) the result is 100, above 96, so the
                // kick becomes Rush in either direction.
                rush = std::fabs(dot(v, f)) / std::max(dot(f, f), tiny) > 96.0f;
            }
            key = rush ? AnimationKey::Rush : AnimationKey::Kick;
        } else {
            key = held(Action::Up) ? AnimationKey::Launcher : AnimationKey::Punch;
        }
    }
    if (key && !ground0(c)) {
        const auto index = static_cast<std::size_t>(*key);
        // Keys 9 to 11 map to slots 0 to 2. Off the ground, a key whose slot is taken yields no
        // attack at all rather than a substitute.
        if (index >= 9 && index <= 11 && c.air_specials_used[index - 9]) {
            key.reset();
        }
    }
    return key;
}

// The side an attack or a steered fall faces from the held keys; none when both or neither are held.
std::optional<Side> held_side(const input::Input &in, float w) {
    const bool left = in[Action::Left].held;
    const bool right = in[Action::Right].held;
    if (left == right) {
        return std::nullopt;
    }
    if (left) {
        // The sign of w tells whether the body's facing axis agrees with the world's right. When
        // it is negative the body is turned over, and the same key means the opposite side.
        return w >= 0.0f ? Side::Left : Side::Right;
    }
    return w < 0.0f ? Side::Left : Side::Right;
}

} // namespace

void Character::update(const world::World &world, const input::Input &input, float dt) {
    // Must run before the physics step, which may free the point and lose the side it was on.
    if (!state.points.empty()) {
        if (const auto *ground = state.points[0].ground()) {
            air_side = ground->side;
        }
    }
    // Counted down before it is tested, so a stun of 0.01 with a dt of 0.016 no longer blocks
    // input in this step.
    state.stun = std::max(state.stun - dt, 0.0f);
    const input::Input blank{};
    step_physics(world, state.stun > 0.0f || hurt() ? blank : input, dt);

    const Vector g = world.gravity_at(state.movement.transform.position);
    const auto [f, u] = facing_axes();
    const float gl = std::sqrt(dot(g, g));
    // Right is gravity turned by a quarter: y grows downwards, so gravity (0, 1) gives (1, 0).
    // Without gravity the x axis is used.
    const Vector right = gl <= tiny ? Vector{1.0f, 0.0f} : Vector{g.y / gl, -g.x / gl};
    const float w = g.x == 0.0f && g.y > 0.0f ? f.x : dot(f, right);

    // Taken before any new attack starts, so the code after the animator's update can tell a new
    // attack from a running one.
    std::optional<animator::AttackState> snapshot = animator.attack_state();
    if (snapshot && static_cast<std::uint8_t>(snapshot->key) >= 12) {
        snapshot.reset();
    }
    if (const auto key = chosen_attack(*this, input)) {
        // With neither or both side keys held, the attack keeps the side the animator already
        // faces.
        const Side attack_side = held_side(input, w).value_or(animator.side);
        animator.around(shapes,
                        [&] { animator.attack(shapes, *key, attack_side, animator.attack_time_scale); });
    }

    const bool turning = turn_request;
    // Cleared before the turn is carried out, so one request causes one turn.
    turn_request = false;
    if (turning) {
        const float p = state.movement.resume_velocity ? dot(*state.movement.resume_velocity, f) : 0.0f;
        // Saved now because switched needs the side, key and time from before the turn.
        const Side old_side = animator.side;
        const AnimationKey old_key = animator.key;
        const float old_time = animator.time;
        // A resumed velocity above 8 along the facing axis decides the side; otherwise the turn
        // simply flips it.
        const Side next =
            std::fabs(p) > 8.0f ? (p < 0.0f ? Side::Left : Side::Right) : side::flip(animator.side);
        animator.turned(shapes, next, settings.turn_time);
        animator.switched(shapes, old_side, old_key, old_time);
    }

    const Vector v = state.movement.movement.velocity;
    const float fs = dot(v, f);
    const float vs = dot(v, u);
    bool left = false;
    const bool runs = mode == MovementMode::Run || mode == MovementMode::Brake ||
                      (mode == MovementMode::Slide && !state.back_slide);
    if (runs) {
        // Above a speed of 8 the direction of motion decides. Below it, mode_left does, inverted
        // when the body is turned over, so slow jitter around zero does not flip the side.
        left = std::fabs(fs) > 8.0f ? fs < 0.0f : (mode_left != (w < 0.0f));
    }
    animation::MotionSample sample = animation::MotionSample::from_motion(mode, left, fs, state.dash.active);
    // Sliding with a back_slide replaces several fields of the sample, so this must follow
    // from_motion.
    if (state.back_slide) {
        const Vector forward = state.movement.forward();
        const float fl = std::sqrt(dot(forward, forward));
        const float along = fl <= tiny ? 0.0f : dot(*state.back_slide, forward) / fl;
        sample.speed = 0.0f;
        sample.vertical = -1.0f;
        sample.wall_side = along >= 0.0f ? Side::Left : Side::Right;
        sample.wanted_side.reset();
        sample.grounded = false;
        sample.crouching = false;
    }
    if (mode == MovementMode::Rise || mode == MovementMode::Fall) {
        sample.wanted_side = held_side(input, w);
    }
    animator.update(shapes, sample, fs, vs, dt);

    if (const auto attack = animator.attack_state(); attack && static_cast<std::uint8_t>(attack->key) < 12) {
        // Fresh means no attack before, another key, or the same key with its time gone back: 0.30
        // before and 0.02 now is a restart. Without the time test, repeating a special would not
        // use up its slot.
        const bool fresh = !snapshot || snapshot->key != attack->key || snapshot->time > animator.time;
        const auto index = static_cast<std::size_t>(attack->key);
        if (fresh && index >= 9 && !ground0(*this)) {
            air_specials_used[index - 9] = true;
        }
    }

    if (layer_shift) {
        layer_shift->elapsed += dt;
        if (layer_shift->elapsed >= 0.3f) {
            layer_shift.reset();
        }
    }

    anim_rate = next_anim_rate(anim_rate, ground0(*this), state.movement.transform.rotor, v, dt);
}

// Eases the animation rate towards a target set by the speed along the body's down axis. Grounded,
// it rises to at most 1.3, reached at 60; in the air it falls to at least 0.8, reached at 80 in
// either direction.
float next_anim_rate(float rate, bool grounded, quadrel::rotor::Rotor r, Vector v, float dt) {
    const float l2 = std::max(r.s * r.s + r.b * r.b, tiny);
    // Undoes the body's rotation and keeps the y part: with s = 1 and b = 0 this is just v.y.
    const float down = (r.s * v.y - r.b * v.x) / l2;
    const float target = grounded ? 1.0f + std::clamp(down / 200.0f, 0.0f, 0.3f)
                                  : 1.0f - std::min(std::fabs(down) / 400.0f, 0.2f);
    // Covers the same share of the gap per unit of time at any step length; a dt of 1/60 closes
    // about 13 percent.
    return rate + (target - rate) * (1.0f - std::exp2(-12.0f * dt));
}

} // namespace zoomfray::character
