// The cue, effect and toast table of the level run events.
#include <type_traits>
#include <variant>
#include <zoomfray/audio/swing.hpp>
#include <zoomfray/shell/run_feedback.hpp>

namespace zoomfray::shell {

// Picks the feedback by the event's type. A type without its own branch falls through to the empty
// Feedback, so a newly added event compiles and stays silent until it gets one.
Feedback run_feedback(const run::RunEvent &event) {
    using audio::CueKind;
    using fx::FxEvent;
    using K = CueKind;
    using R = run::RunEvent;
    return std::visit(
        [](const auto &e) -> Feedback {
            using E = std::decay_t<decltype(e)>;
            // if constexpr drops the branches that don't match, which lets each one read fields
            // that just its own event has, such as key or strength.
            if constexpr (std::is_same_v<E, R::Checkpoint>) {
                Feedback f = feedback_of({K::Checkpoint});
                f.toast = "Checkpoint!";
                return f;
            } else if constexpr (std::is_same_v<E, R::Respawned>) {
                return feedback_of({K::Out});
            } else if constexpr (std::is_same_v<E, R::Attack>) {
                return feedback_of({audio::swing_of(e.key)});
            } else if constexpr (std::is_same_v<E, R::Hit>) {
                // The flag turns true at strong_hit itself, not just above it, and the strength is
                // passed on as well.
                return feedback_of({K::Hit},
                                   FxEvent::CombatHit{e.strength >= strong_hit, e.position, e.strength});
            } else if constexpr (std::is_same_v<E, R::Blocked>) {
                // An empty cue list: a blocked hit shows an effect without a sound.
                return feedback_of({}, FxEvent::Block{e.position});
            } else if constexpr (std::is_same_v<E, R::PlayerHurt>) {
                return feedback_of({K::Hurt}, FxEvent::Hurt{e.position});
            } else if constexpr (std::is_same_v<E, R::EnemyDefeated>) {
                return feedback_of({K::Hit}, FxEvent::Defeat{e.position});
            } else if constexpr (std::is_same_v<E, R::BossDefeated>) {
                // Shares the Hit cue with ordinary defeats but has its own effect and a toast.
                Feedback f = feedback_of({K::Hit}, FxEvent::FinalDefeat{e.position});
                f.toast = "Boss defeated!";
                return f;
            } else if constexpr (std::is_same_v<E, R::LayerBlocked>) {
                return feedback_of({K::Back});
            } else if constexpr (std::is_same_v<E, R::LayerSwitched>) {
                return feedback_of({K::Tick});
            } else {
                // The goal (the shell finishes the level), shots fired and the player's last hit are silent.
                return {};
            }
        },
        event.value);
}

} // namespace zoomfray::shell
