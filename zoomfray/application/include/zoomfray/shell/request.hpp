#pragma once

#include <cstdint>

namespace zoomfray::shell {

// What the shell asks of the window after a step; the numbers equal the fullscreen flag for 0 and 1.
enum class Request : std::uint8_t { Windowed = 0, Fullscreen = 1, None = 2, Quit = 3 };

} // namespace zoomfray::shell
