// The capture's frame clock.
#include <zoomfray/demo/clock.hpp>

#include <cmath>

#include <tallyn/saturate.hpp>

namespace zoomfray::demo::director {

// Whole steps per frame: 60 fps gives 1, 30 gives 2. The guard avoids dividing by zero and a
// result of 0 above 60.
std::uint32_t sub_steps(std::uint32_t fps) {
    return fps == 0 || fps > 60 ? 1 : 60 / fps;
}

// 2.5 s at 30 fps gives 75 frames.
std::uint32_t frame_count(float seconds, std::uint32_t fps) {
    const float product = seconds * static_cast<float>(fps);
    return tallyn::saturating_cast<std::uint32_t>(std::round(product));
}

float clip_time(std::uint32_t step) {
    return static_cast<float>(step) / 60.0f;
}

} // namespace zoomfray::demo::director
