#pragma once
// The effect quality, which scales every particle count of the effects and gates weak halos.
#include <cstdint>
#include <string_view>

namespace zoomfray::fx {

enum class Quality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

// "Low", "Medium" or "High".
std::string_view to_string(Quality quality);

// 0.35, 0.65 or 1.
float factor(Quality quality);
// n × factor to the nearest whole number, at least 1 and at most n (0 stays 0).
std::uint32_t count(Quality quality, std::uint32_t n);
// Halos are drawn only above this strength: 0.6, 0.3 or 0.
float halo_threshold(Quality quality);

} // namespace zoomfray::fx
