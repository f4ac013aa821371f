#pragma once
// The game's window factory: one window titled "Zoomfray" with its GPU surface and canvas.
#include <cstdint>

#include <hostloop/active_loop.hpp>
#include <hostloop/window_data.hpp>
#include <hostloop/windows.hpp>
#include <zoomfray/window_canvas.hpp>

namespace zoomfray {

using GameWindows = hostloop::Windows<WindowCanvas, hostloop::WindowData>;

// The game window of width x height pixels, borderless fullscreen when asked, with its canvas's origin
// at the centre; an empty map after "Failed to create window: {}" on standard error.
GameWindows create_windows(hostloop::ActiveEventLoop &loop, std::uint32_t width, std::uint32_t height,
                           bool fullscreen);

} // namespace zoomfray
