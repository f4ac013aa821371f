#pragma once
// A dash: a push along a direction that rises, holds and falls off over time, with a cooldown.
#include <optional>

namespace moveset::dash {

// V is a vector type that scales by a float.
template <class V> struct Dash {
    bool active = false;
    V direction{};         // unit
    float elapsed = 0.0f;  // seconds since the dash began
    float cooldown = 0.0f; // seconds left before another dash
    float speed = 0.0f;    // at full strength
    float rise = 0.0f;     // seconds to full strength
    float hold = 0.0f;     // seconds at full strength
    float fall = 0.0f;     // seconds back to nothing
    float cooldown_time = 0.0f;

    // The dash's velocity for this step, or none when no dash runs; ends the dash once it is over.
    std::optional<V> update(float dt) {
        if (cooldown > 0.0f) {
            cooldown -= dt;
        }
        if (!active) {
            return std::nullopt;
        }
        if (elapsed >= rise + hold + fall) {
            active = false;
            return std::nullopt;
        }
        float f = 1.0f;
        if (elapsed < rise) {
            f = rise <= 0.0f ? 1.0f : elapsed / rise;
        } else if (elapsed < rise + hold) {
            f = 1.0f;
        } else {
            f = fall <= 0.0f ? 0.0f : (rise + hold + fall - elapsed) / fall;
        }
        const V push = direction * speed * f;
        elapsed += dt;
        return push;
    }
};

} // namespace moveset::dash
