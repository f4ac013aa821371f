// The final limiter of every mix.
#include <tunesmith/track/player/soft_clip.hpp>

#include <cmath>

namespace tunesmith::track::player {

float soft_clip(float x) {
    const float magnitude = std::fabs(x);
    // NaN fails the comparison and comes back unchanged.
    if (!(magnitude > 0.8f)) {
        return x;
    }
    // 1 - 0.8 in single precision is 0.19999999, and 0.8f + that is exactly 1.0f, the ceiling.
    constexpr float knee = 1.0f - 0.8f;
    return std::copysign(0.8f + knee * std::tanh((magnitude - 0.8f) / knee), x);
}

} // namespace tunesmith::track::player
