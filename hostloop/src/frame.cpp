/*
 * Turns a frame rate into a period; 0 counts as 1, which avoids dividing by zero.
 */
#include <hostloop/frame.hpp>

namespace hostloop {

std::chrono::nanoseconds frame_period(std::uint32_t fps) {
    if (fps <= 1) {
        return std::chrono::seconds(1);
    }
    return std::chrono::nanoseconds(1'000'000'000ll / fps);
}

} // namespace hostloop
