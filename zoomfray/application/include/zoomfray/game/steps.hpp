#pragma once
// How many fixed steps one frame runs, and the real time left over for later frames.
#include <cstdint>

namespace zoomfray::game {

// A frame runs at most this many steps; a stall beyond it is dropped.
inline constexpr std::uint32_t max_steps = 4;

struct StepPlan {
    std::uint32_t steps = 0;
    // Seconds not spent on steps, in -dt to 4 dt.
    float leftover = 0.0f;
    friend bool operator==(StepPlan, StepPlan) = default;
};

// The steps of dt seconds that elapsed seconds (capped at 4 dt) plus the previous leftover hold, rounded to
// the nearest (halves away from zero) and at most 4. A leftover that is not finite starts again from 0.
StepPlan plan_steps(float elapsed, float leftover, float dt);

} // namespace zoomfray::game
