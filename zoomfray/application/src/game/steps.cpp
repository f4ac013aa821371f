#include <zoomfray/game/steps.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::game {

StepPlan plan_steps(float elapsed, float leftover, float dt) {
    const float cap = static_cast<float>(max_steps) * dt;
    const float acc = std::min(elapsed, cap) + leftover;
    const float periods = std::round(acc / dt);
    std::uint32_t steps = 0;
    if (periods >= 1.0f) { // false for NaN and for negative counts
        steps = periods >= static_cast<float>(max_steps) ? max_steps : static_cast<std::uint32_t>(periods);
    }
    float rest = acc - static_cast<float>(steps) * dt;
    // NaN never sticks; min then max, so that no bound is crossed even for a strange dt.
    if (!std::isfinite(rest)) {
        rest = 0.0f;
    }
    rest = std::max(-dt, std::min(rest, cap));
    return {steps, rest};
}

} // namespace zoomfray::game
