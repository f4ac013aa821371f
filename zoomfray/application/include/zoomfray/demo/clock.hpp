#pragma once
// The frame clock of a capture: every captured frame is 60 / fps fixed shell steps of 1/60 s.
#include <cstdint>

namespace zoomfray::demo::director {

inline constexpr float step_length = 1.0f / 60.0f; // seconds of one shell step

// Shell steps per captured frame: 2 at 30 fps, 1 at 60 (never 0).
std::uint32_t sub_steps(std::uint32_t fps);

// seconds × fps in 32-bit floats, rounded half away from zero, saturating: negative and NaN give 0,
// anything past the last float below 2^32 gives 4294967295.
std::uint32_t frame_count(float seconds, std::uint32_t fps);

// The clip time of a shell step counted from the clip's first captured frame.
float clip_time(std::uint32_t step);

} // namespace zoomfray::demo::director
