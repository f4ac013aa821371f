#pragma once
// What the player hears and sees of one match event. Reads the match only.
#include <zoomfray/shell/feedback.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

// ended: the step's events hold an End (the knock-out that decides the match looks different).
Feedback match_feedback(const zoomfray::versus::battle::MatchEvent &event,
                        const zoomfray::versus::battle::Match &match, bool ended);

} // namespace zoomfray::shell::versus
