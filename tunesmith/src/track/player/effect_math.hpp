#pragma once
// Parameter guards shared by the effect kernels: clamps that send NaN to the lower bound and a
// saturating float-to-count conversion, so no document value can make a kernel misbehave.
#include <cmath>
#include <cstddef>

#include <tallyn/saturate.hpp>

namespace tunesmith::track::player::effects {

// max(value, low); NaN gives `low`.
inline float at_least(float value, float low) {
    return std::fmax(value, low);
}

// value clamped to low..high (low ≤ high); NaN gives `low`.
inline float clamped(float value, float low, float high) {
    return std::fmin(std::fmax(value, low), high);
}

// `value` truncated to a count, saturated to 0..cap: negative and NaN give 0, anything at or past `cap`
// (infinity included) gives `cap`.
inline std::size_t truncated_count(float value, std::size_t cap) {
    const std::size_t count = tallyn::saturating_cast<std::size_t>(value);
    return count < cap ? count : cap;
}

} // namespace tunesmith::track::player::effects
