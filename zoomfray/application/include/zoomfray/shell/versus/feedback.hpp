#pragma once
// What the player hears and sees of one match event: the cues for the game's audio and at most one
// effect event. Reads the match only.
#include <optional>
#include <utility>
#include <vector>
#include <zoomfray/audio/cue.hpp>
#include <zoomfray/fx/event.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

struct Feedback {
    std::vector<audio::Cue> cues;
    std::optional<fx::FxEvent> effect;
};

// ended: the step's events hold an End (the knock-out that decides the match looks different).
Feedback match_feedback(const zoomfray::versus::battle::MatchEvent &event,
                        const zoomfray::versus::battle::Match &match, bool ended);

} // namespace zoomfray::shell::versus
