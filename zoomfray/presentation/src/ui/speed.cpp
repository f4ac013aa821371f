/*
 * Measures speed as a ratio to 16 times the run speed, capped at 3, and smooths and compresses
 * such values.
 */
#include <zoomfray/ui/speed.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/character/character.hpp>

namespace zoomfray::ui::speed {

float of(quadrel::vector::Vector velocity, float run_speed) {
    const float speed = std::hypot(velocity.x, velocity.y);
    const float full = 16.0f * run_speed;
    if (!std::isfinite(speed) || !(full > 0.0f)) {
        return 0.0f;
    }
    return std::min(speed / full, 3.0f);
}

float of(const character::Character &character) {
    return of(character.state.movement.movement.velocity, character.settings.stand.run_speed);
}

// Halves the remaining distance every 1/12 second, whatever the frame rate.
float ease(float current, float target, float dt) {
    return current + (target - current) * (1.0f - std::exp2(-12.0f * dt));
}

// Compresses the part above 1: an input of 3 gives 1.35.
float reach(float value) {
    const float x = value > 0.0f ? std::min(value, 3.0f) : 0.0f;
    return x <= 1.0f ? x : 1.0f + 0.175f * (x - 1.0f);
}

} // namespace zoomfray::ui::speed
