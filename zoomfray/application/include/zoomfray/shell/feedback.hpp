#pragma once
// What the player hears and sees of one event of a match or a level run: the cues for the game's
// audio, at most one effect event and a toast.
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>
#include <zoomfray/audio/cue.hpp>
#include <zoomfray/fx/event.hpp>

namespace zoomfray::shell {

// A hit at least this strong draws the strong hit effect.
inline constexpr float strong_hit = 0.9f;

struct Feedback {
    std::vector<audio::Cue> cues;
    std::optional<fx::FxEvent> effect;
    std::string_view toast; // empty: none (a match event shows none)
};

// The cues of these kinds (variant 0) and the effect.
Feedback feedback_of(std::initializer_list<audio::CueKind> kinds,
                     std::optional<fx::FxEvent> effect = std::nullopt);

} // namespace zoomfray::shell
