#pragma once
// Steps a shell through a shell-drive script at 1/60 s and writes its log.
#include <cstdint>
#include <functional>
#include <string_view>

#include <quadrel/vector.hpp>
#include <shelldrive/script.hpp>
#include <testkit/services.hpp>
#include <zoomfray/shell/shell.hpp>

namespace shelldrive {

// Receives the log piece by piece.
using Sink = std::function<void(std::string_view)>;

// The shell's neighbours as the driver reads them: the audio whose cues the log shows and the effects,
// whose records are dropped after every step.
struct Recorders {
    testkit::RecordingAudio &audio;
    testkit::RecordingEffects &effects;
};

// "step 0 …", then a step line after every step that changes the screen, the cursor or the toast or
// plays a cue, "step N request=NAME" for a request other than None, and the end line with the settings.
// Every step polls the six devices in order; pointer events reach the shell outside the Editor screen,
// a press's confirm joining the next step's menu actions. `view` is the window size in pixels.
void drive(zoomfray::shell::Shell &shell, Recorders recorders, const Script &script,
           quadrel::vector::Vector view, const Sink &sink);

} // namespace shelldrive
