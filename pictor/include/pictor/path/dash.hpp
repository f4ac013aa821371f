#pragma once
// Dash patterns: a stroke's dash lengths scaled, evened and phased by the offset.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <pictor/path/cache.hpp>

namespace pictor::path::cache::dash {

struct DashPattern {
    // Even positions are dashes, odd positions gaps.
    std::vector<float> lengths;
    std::size_t start_index = 0;
    float start_left = 0.0f;

    // None for no lengths, a bad scale, a negative or non-finite length, or a sum that is not positive.
    static std::optional<DashPattern> create(std::span<const float> lengths, float offset, float scale);
};

// Dash cuts one stroke may make; past it the stroke is drawn solid rather than run away.
inline constexpr std::size_t max_dash_cuts = std::size_t{1} << 14;

} // namespace pictor::path::cache::dash
