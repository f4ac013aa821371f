#pragma once
// The game road of the program: the fighters, the campaign levels and the save directory, the shell
// with its live audio and effects, the game object, and the window host loop at 60 frames a second.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <hostloop/event.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::game {

// The game window's size in pixels and the host loop's frame rate.
inline constexpr std::uint32_t window_width = 1280;
inline constexpr std::uint32_t window_height = 720;
inline constexpr std::uint32_t frames_per_second = 60;

// What a window test sees after each presented frame.
struct FrameView {
    std::uint64_t frame = 0; // 1 for the first presented frame
    const shell::Shell &shell;
    hostloop::WindowId window = 0;
};
// Answers false to end the event loop.
using FrameHook = std::function<bool(const FrameView &)>;

// WORLD_FILE: the first argument shorter than two characters or not beginning with "--"; none when
// every argument begins with "--".
std::optional<std::string> world_file_argument(std::span<const std::string> arguments);

// The game road with the program's arguments and the impact knock-out flag the command line carried.
// Every failure before the window opens prints its one line on standard error and gives 1, as does a
// window that cannot be made; the end of the event loop gives 0. Nothing is saved on the way out.
// `after_frame`, when given, is called after every presented frame.
int game_road(std::span<const std::string> arguments, bool impact_ko, FrameHook after_frame = {});

} // namespace zoomfray::game
