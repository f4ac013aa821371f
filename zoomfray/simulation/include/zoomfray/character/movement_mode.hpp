#pragma once
// The movement mode a character reports after each step. The numbers are fixed: the animator, the
// versus rules, the effects and the motion sounds read the byte.
#include <cstdint>

namespace zoomfray::character {

enum class MovementMode : std::uint8_t {
    Stand = 0,
    Run = 1,
    Brake = 2,
    Crouch = 3,
    Uncrouch = 4,
    Slide = 5,
    Rise = 6,
    Fall = 7,
    WallJump = 8,
    Land = 9,
};

} // namespace zoomfray::character
