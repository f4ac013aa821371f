#include <tunesmith/system/output_limiter.hpp>

#include <algorithm>
#include <cmath>

namespace tunesmith::system {

namespace {

// One-pole coefficients of the envelope per frame at 44100: a time constant of 0.25 ms up, 100 ms down.
const float rise = 1.0f - std::exp(-1.0f / (0.00025f * 44100.0f));
const float fall = std::exp(-1.0f / (0.1f * 44100.0f));

// Unchanged up to the threshold, then bent by tanh towards the ceiling, which it never reaches but for
// an infinite sample; NaN stays NaN.
float bend(float x) {
    constexpr float threshold = OutputLimiter::threshold;
    constexpr float span = OutputLimiter::ceiling - OutputLimiter::threshold;
    const float magnitude = std::fabs(x);
    if (!(magnitude > threshold)) {
        return x;
    }
    return std::copysign(threshold + span * std::tanh((magnitude - threshold) / span), x);
}

} // namespace

Frame OutputLimiter::next_frame() {
    const Frame in = input_->next_frame();
    float peak = std::max(std::fabs(in.left), std::fabs(in.right));
    // NaN and infinite samples leave the envelope alone: it would never come down again.
    if (!std::isfinite(peak)) {
        peak = 0.0f;
    }
    if (peak > envelope_) {
        envelope_ += (peak - envelope_) * rise;
    } else {
        envelope_ = peak + (envelope_ - peak) * fall;
    }
    if (!(envelope_ > threshold)) {
        return {bend(in.left), bend(in.right)};
    }
    const float gain = threshold / envelope_;
    return {bend(in.left * gain), bend(in.right * gain)};
}

} // namespace tunesmith::system
