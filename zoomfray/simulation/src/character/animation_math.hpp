#pragma once
// Small formulas shared by the pose lookup, the animator and its springs.
#include <algorithm>
#include <cmath>

#include <zoomfray/character/animation.hpp>

namespace zoomfray::character::animation::math {

// min(high, max(low, x)): a NaN gives `low`.
inline float clamp_to(float x, float low, float high) {
    return std::fmin(high, std::fmax(low, x));
}

inline float smoothstep(float u) {
    return u * u * (3.0f - 2.0f * u);
}

// The largest distance between two poses over their common points; distances that are not numbers are
// skipped.
inline float largest_move(const Pose &a, const Pose &b) {
    float largest = 0.0f;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float d = std::hypot(a[i].x - b[i].x, a[i].y - b[i].y);
        if (d > largest) {
            largest = d;
        }
    }
    return largest;
}

} // namespace zoomfray::character::animation::math
