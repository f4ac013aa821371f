#pragma once
// The effect quality, which scales every particle count of the effects.
#include <cstdint>

namespace zoomfray::fx {

enum class Quality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

} // namespace zoomfray::fx
