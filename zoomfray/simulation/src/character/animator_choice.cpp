// The animator's clip choice: what the motion asks for, landings, turns, idle variants and the clips
// that run on to their end.
#include "character/animator_choice.hpp"

#include <cmath>

#include <zoomfray/character/animator.hpp>

namespace zoomfray::character::animator {

namespace {

using animation::AnimationKey;
using animation::MotionSample;
using side::Side;
using K = AnimationKey;

// The side of the signed speed: Left when negative.
Side speed_side(float speed) {
    // Zero counts as Right, so a caller that may be standing still has to decide separately
    // whether to keep the current side.
    return speed < 0.0f ? Side::Left : Side::Right;
}

} // namespace

Choice standing_choice(const MotionSample &motion, Side current) {
    const float s = std::fabs(motion.speed);
    const Side m = speed_side(motion.speed);
    if (!motion.wanted_side) {
        // With no held direction the speed alone decides: -120 runs Left, 50 walks Right, and 4 or
        // less idles on the side already faced.
        if (s >= 96.0f) {
            return {K::Run, m};
        }
        if (s > 4.0f) {
            return {K::Walk, m};
        }
        return {K::Idle, current};
    }
    const Side v = *motion.wanted_side;
    // The brake keeps the side of the movement, not the held one. With Left held, speed 80 gives
    // Brake on Right, while speed 64 already gives Walk on Left. It must come before the walk
    // test, which would otherwise take speeds from 64 to 96.
    if (s > 64.0f && v != m) {
        return {K::Brake, m};
    }
    if (s < 96.0f) {
        return {K::Walk, v}; // a held direction walks even at speed 0
    }
    return {K::Run, m};
}

Choice locomotion_choice(const MotionSample &motion, Side current) {
    const float s = std::fabs(motion.speed);
    const Side m = speed_side(motion.speed);
    if (motion.dashing) {
        return {K::Dash, motion.speed == 0.0f ? current : m};
    }
    // Tested before the general airborne case, which would turn it into Fall. Zero vertical speed
    // still slides; only a rising character jumps past the wall. The clip takes the side opposite
    // the wall's.
    if (!motion.grounded && motion.wall_side && !(motion.vertical > 0.0f)) {
        return {K::WallSlide, side::flip(*motion.wall_side)};
    }
    if (!motion.grounded) {
        return {motion.vertical > 0.0f ? K::Jump : K::Fall, motion.wanted_side.value_or(current)};
    }
    if (motion.crouching) {
        if (s > 64.0f) {
            return {K::Slide, m};
        }
        return {K::Crouch, motion.wanted_side.value_or(current)};
    }
    return standing_choice(motion, current);
}

void Animator::choose(const MotionSample &motion, float length, bool interrupt, float dt) {
    auto [k, w] = locomotion_choice(motion, side);
    const AnimationKey old_key = key;

    // Touching ground from an airborne clip replaces the quiet clips with Land. Run, Brake and
    // Slide are left alone, so a fast landing goes straight into them.
    if (!motion.dashing && motion.grounded && one_of(old_key, {K::WallSlide, K::Jump, K::Fall}) &&
        one_of(k, {K::Idle, K::Walk, K::Crouch})) {
        k = K::Land;
    }
    bool timed = false;
    // Walk or Run on the other side goes through Turn first. From other keys, such as Land or
    // Dash, the side changes without a turn clip.
    if (has_turn && one_of(k, {K::Walk, K::Run}) && !motion.dashing && motion.grounded && !motion.crouching &&
        w != side && (is_idle(old_key) || one_of(old_key, {K::Walk, K::Run, K::Brake, K::Turn}))) {
        k = K::Turn;
        timed = timed_turn.has_value() && (interrupt || is_idle(old_key));
    }

    const auto apply = [&](bool reset_idle) {
        if (reset_idle) {
            idle_time = 0.0f;
        }
        // A timed turn becomes an action with its own total length and drops the queued one, so it
        // is handled before the check for an unchanged clip.
        if (timed) {
            side = w;
            key = K::Turn;
            action = ActionKind::Timed;
            total = *timed_turn;
            interruptible = true;
            queued.reset();
            time = 0.0f;
            idle_time = 0.0f;
            return;
        }
        // The same clip on the same side keeps its clock. An attack key is exempt and restarts
        // from time 0.
        if (w == side && k == key && !animation::is_attack(key)) {
            return;
        }
        side = w;
        key = k;
        time = 0.0f;
    };
    const auto idle_rule = [&] {
        idle_time += dt;
        // After more than 5 seconds of idling a variant starts: an even counter picks IdleLook, an
        // odd one IdleStretch, so they alternate.
        if (idle_time > 5.0f) {
            side = w;
            key = idle_variant % 2 == 0 ? K::IdleLook : K::IdleStretch;
            ++idle_variant;
            time = 0.0f;
            idle_time = 0.0f;
            return;
        }
        // Passing true here would zero idle_time on each step, and the variants would never come
        // up.
        apply(false);
    };

    // Jump is exempt, so Fall or Land can cut it before its clip ends.
    const bool still_running = animation::holds_last_frame(old_key) && old_key != K::Jump && length > time;
    if (still_running) {
        // Coming to rest does not cut a clip that runs to its end; idling waits until the clip is
        // over.
        if (k == K::Idle) {
            return;
        }
        // These pairs let the old clip finish although the motion already asks for its successor.
        // Any other request takes over at once.
        const bool goes_on = (old_key == K::Turn && w == side && one_of(k, {K::Walk, K::Run})) ||
                             (old_key == K::WallJump && one_of(k, {K::Jump, K::Fall})) ||
                             (old_key == K::Dash && k == K::Fall);
        if (!goes_on) {
            apply(true);
        }
        return;
    }
    if (k == K::Idle) {
        idle_rule();
        return;
    }
    // Going through apply would restart the jump clip at 0 whenever the side changes in the air.
    if (old_key == K::Jump && k == K::Jump) {
        side = w; // the clock goes on
        return;
    }
    apply(true);
}

} // namespace zoomfray::character::animator
