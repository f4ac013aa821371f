#pragma once
// The frame period of a frame rate.
#include <chrono>
#include <cstdint>

namespace hostloop {

// 1 s at one frame per second, else 1e9 / fps nanoseconds truncated (16,666,666 ns at 60). fps must be at
// least 1.
std::chrono::nanoseconds frame_period(std::uint32_t fps);

} // namespace hostloop
