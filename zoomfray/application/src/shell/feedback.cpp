/*
 * Bundles cue kinds, each paired with 0, and an optional effect into one Feedback, leaving its
 * toast untouched.
 */
#include <zoomfray/shell/feedback.hpp>

namespace zoomfray::shell {

Feedback feedback_of(std::initializer_list<audio::CueKind> kinds, std::optional<fx::FxEvent> effect) {
    Feedback f;
    for (const audio::CueKind k : kinds) {
        f.cues.push_back(audio::Cue{k, 0});
    }
    f.effect = effect;
    return f;
}

} // namespace zoomfray::shell
