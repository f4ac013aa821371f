#pragma once
// The window demo as a program: options, the window factory and the run.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <hostloop/create_windows.hpp>
#include <hostloop/event_loop.hpp>

#include "rect_canvas.hpp"

namespace window_demo {

inline constexpr std::string_view usage =
    "usage: window-demo [--fullscreen] [--steps N]\n"
    "  Opens a 1280x720 window titled \"Zoomfray\" with a square that the arrow\n"
    "  keys move. Escape quits, F11 switches fullscreen; --steps N quits after\n"
    "  N fixed steps.\n";

struct Options {
    bool fullscreen = false;
    std::optional<std::uint64_t> steps;
    bool help = false;
};

// The options, or the text of what is wrong with them.
std::variant<Options, std::string> parse(std::span<const std::string_view> arguments);

using Windows = hostloop::Windows<RectCanvas, hostloop::WindowData>;

// The game window with its canvas, or an empty map after "Failed to create window: {}".
Windows create_windows(hostloop::ActiveEventLoop &loop, std::uint32_t width, std::uint32_t height,
                       bool fullscreen);

// The program: 0 after a normal end, 1 when the event loop or the window could not be made.
int run(const Options &options);

} // namespace window_demo
