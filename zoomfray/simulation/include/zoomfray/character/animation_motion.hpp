#pragma once
// The locomotion summary a character gives its animator every frame.
#include <optional>

#include <zoomfray/character/movement_mode.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animation {

struct MotionSample {
    float speed = 0.0f;                    // along the facing axis, negative toward the left side
    float vertical = 0.0f;                 // +1 rising, -1 falling or sliding down, 0 otherwise
    std::optional<side::Side> wall_side;   // the surface slid along, which picks the wall slide
    std::optional<side::Side> wanted_side; // the side the character is steered toward
    bool grounded = true;
    bool crouching = false;
    bool dashing = false;

    // Standing still on the ground: what a character that only animates in place gets.
    static constexpr MotionSample resting() { return {}; }

    // The sample of a movement mode; `left` signs the speed and picks the wanted side of running
    // and braking.
    static MotionSample from_motion(MovementMode mode, bool left, float speed, bool dashing);

    friend bool operator==(const MotionSample &, const MotionSample &) = default;
};

} // namespace zoomfray::character::animation
