/*
 * Translates a movement mode, a facing and a speed into the sample from which the animator chooses
 * its clip. It starts from the default sample and each mode changes just the fields it needs; the
 * sign of the speed comes from the facing, not from the argument.
 */
#include <zoomfray/character/animation_motion.hpp>

#include <cmath>

namespace zoomfray::character::animation {

namespace {
// max(s, 65) that keeps a speed that is not a number.
float at_least_65(float s) {
    return s < 65.0f ? 65.0f : s;
}
} // namespace

MotionSample MotionSample::from_motion(MovementMode mode, bool left, float speed, bool dashing) {
    MotionSample sample;
    sample.dashing = dashing;
    const float s = std::fabs(speed);
    const float sign = left ? -1.0f : 1.0f;
    switch (mode) {
    case MovementMode::Run:
        sample.speed = sign * s;
        sample.wanted_side = side::from_left(left);
        break;
    case MovementMode::Brake:
        // Braking while moving right at 20 gives a speed of 65 and the left as wanted side.
        sample.speed = sign * at_least_65(s);
        sample.wanted_side = side::from_left(!left);
        break;
    case MovementMode::Crouch:
        sample.crouching = true;
        break;
    case MovementMode::Slide:
        sample.speed = sign * at_least_65(s);
        sample.crouching = true;
        break;
    case MovementMode::Rise:
    case MovementMode::WallJump:
        // A fixed sign for the direction; the real vertical speed is not passed on.
        sample.vertical = 1.0f;
        sample.grounded = false;
        break;
    case MovementMode::Fall:
        sample.vertical = -1.0f;
        sample.grounded = false;
        break;
    case MovementMode::Stand:
    case MovementMode::Uncrouch:
    case MovementMode::Land:
        break;
    }
    return sample;
}

} // namespace zoomfray::character::animation
