#pragma once
// Steps a shell through a shell-drive script at 1/60 s and writes its log.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <quadrel/vector.hpp>
#include <shelldrive/script.hpp>
#include <testkit/services.hpp>
#include <zoomfray/shell/shell.hpp>

namespace shelldrive {

// Receives the log piece by piece.
using Sink = std::function<void(std::string_view)>;

// The shell's neighbours as the driver reads them: the audio whose cues the log shows and the effects,
// whose records are dropped after every step (none when the shell has the game's effect state).
struct Recorders {
    testkit::RecordingAudio &audio;
    testkit::RecordingEffects *effects = nullptr;
};

// Called after every step with the step's number: a line for the log, or the error that ends the run.
using AfterStep = std::function<std::expected<std::string, std::string>(std::uint64_t step)>;

// "step 0 …", then a step line after every step that changes the screen, the cursor or the toast or
// plays a cue, "step N request=NAME" for a request other than None, and the end line with the settings.
// Every step polls the six devices in order; pointer events reach the shell outside the Editor screen,
// a press's confirm joining the next step's menu actions. `view` is the window size in pixels. An error
// of `after_step` ends the run with the log so far written, and is returned.
std::expected<void, std::string> drive(zoomfray::shell::Shell &shell, Recorders recorders,
                                       const Script &script, quadrel::vector::Vector view, const Sink &sink,
                                       const AfterStep &after_step = {});

} // namespace shelldrive
