#pragma once
// A monkey soak of the game's shell: from a seed, a random but reproducible stream of menu presses,
// lobby controls of the six devices, gameplay actions, pointer events, window sizes and the level
// editor's keys, played into the shell with every fighter, the working directory's levels and arenas,
// the capture's recording audio, the game's effect state and an editor on a scratch world. It checks
// every step that no fighter, camera or effect value is NaN or infinite and that the screen can be left,
// and draws a frame headless every Kth step.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace zoomfray::shell {
class Shell;
}

namespace monkey {

struct Options {
    std::uint64_t seed = 0;
    std::uint64_t steps = 0;
    std::uint32_t every = 300; // a frame every Kth step; 0 draws none
};

// Receives the report piece by piece.
using Sink = std::function<void(std::string_view)>;

// Test seams: what a test plants into a run. Called after every step's update, before the checks.
struct Seams {
    std::function<void(zoomfray::shell::Shell &shell, std::uint64_t step)> after_update;
};

// A screen unchanged this many steps (30 minutes of game time) while the monkey presses Back, Pause and
// Confirm is a screen the shell cannot leave.
inline constexpr std::uint64_t stuck_steps = 30ull * 60ull * 60ull;

// Plays the run and writes its report: a "failure step=N …" line for each failure as it happens, then
// "screen NAME steps=N" for each of the fourteen screens, "finished matches=M runs=R", "requests
// quit=Q fullscreen=F windowed=W", "failures F" and "hash H". The exit status: 0 without failures, else
// 1. An error before the first step (no fighter, no levels, no headless GPU for the frames, no scratch
// directory) is the message of one "Error: " line.
std::expected<int, std::string> run(const Options &options, const Sink &sink, const Seams &seams = {});

} // namespace monkey
