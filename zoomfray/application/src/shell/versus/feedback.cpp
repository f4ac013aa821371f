// The cue and effect table of the match events.
#include <type_traits>
#include <variant>
#include <zoomfray/audio/swing.hpp>
#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/shell/versus/feedback.hpp>

namespace zoomfray::shell::versus {

namespace {

using audio::Cue;
using audio::CueKind;
using fx::FxEvent;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using K = CueKind;
using quadrel::vector::Vector;

// Impacts at this speed or above use the second variant of the knockback cue.
constexpr float hard_knockback = 768.0f;
constexpr float wall_lift = 16.0f; // a wall splat's effect sits this far above the event
// Compared with the surface number of a splat event, so it must keep matching the value those
// events use.
constexpr std::uint8_t wall_surface = 2;

// Gives null for an index outside the match, and callers must test for it.
const zoomfray::versus::battle::Fighter *fighter_at(const Match &match, std::uint64_t index) {
    return index < match.fighters.size() ? &match.fighters[index] : nullptr;
}

// An unknown fighter gives the origin, so an effect still gets a position.
Vector position_of(const Match &match, std::uint64_t index) {
    const auto *f = fighter_at(match, index);
    return f ? f->character.state.movement.transform.position : Vector{0.0f, 0.0f};
}

// Ordinary attacks take their cue from the animation key alone. Only a special needs the fighter,
// and an unknown one falls back to the plain swing.
CueKind attack_cue(const Match &match, const MatchEvent::Attack &a) {
    using character::animation::AnimationKey;
    const auto key = static_cast<AnimationKey>(a.key);
    if (key != AnimationKey::Special) {
        return audio::swing_of(key);
    }
    // Looked up afresh from the id, not from the fighter's stored special.
    const auto *f = fighter_at(match, a.fighter);
    if (f == nullptr) {
        return K::Swing;
    }
    const combat::special::Special special = combat::special::for_character(f->id);
    // Only the first move of the special is examined; a Syringe there selects the special swing.
    return std::holds_alternative<combat::special::Syringe>(special.moves[0]) ? K::SpecialSwing : K::Swing;
}

} // namespace

// Maps one match event to its cues and optional effect, without changing the match. The branches
// are chosen at compile time for each event type, so a new type with no branch compiles and stays
// silent.
Feedback match_feedback(const MatchEvent &event, const Match &match, bool ended) {
    return std::visit(
        [&](const auto &e) -> Feedback {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, MatchEvent::Countdown>) {
                return feedback_of({K::Countdown});
            } else if constexpr (std::is_same_v<E, MatchEvent::Start>) {
                return feedback_of({K::Go});
            } else if constexpr (std::is_same_v<E, MatchEvent::Attack>) {
                return feedback_of({attack_cue(match, e)});
            } else if constexpr (std::is_same_v<E, MatchEvent::Hit>) {
                // The first effect field marks a strong hit, and a strength exactly equal to
                // strong_hit counts as one.
                return feedback_of({K::Hit, K::Hurt}, FxEvent::MatchHit{e.strength >= strong_hit, e.position,
                                                                        e.strength, e.bonus});
            } else if constexpr (std::is_same_v<E, MatchEvent::KnockOut>) {
                // The cue is the same either way; ended only switches the effect to its final
                // form.
                return ended ? feedback_of({K::Hurt}, FxEvent::FinalDefeat{e.position})
                             : feedback_of({K::Hurt}, FxEvent::Defeat{e.position});
            } else if constexpr (std::is_same_v<E, MatchEvent::Charged>) {
                return feedback_of({K::BellZap});
            } else if constexpr (std::is_same_v<E, MatchEvent::Release>) {
                return feedback_of({K::ZapWhoosh});
            } else if constexpr (std::is_same_v<E, MatchEvent::Splat>) {
                Vector at = e.position;
                if (e.surface == wall_surface) {
                    // Smaller y is higher, so an event at y 200 puts the effect at 184. The event
                    // itself is const, which is why a copy is moved.
                    at.y -= wall_lift;
                }
                return feedback_of({K::Impact}, FxEvent::Slam{e.speed, at, e.direction});
            } else if constexpr (std::is_same_v<E, MatchEvent::Dodge>) {
                return feedback_of({K::Launch}, FxEvent::Tumble{e.position});
            } else if constexpr (std::is_same_v<E, MatchEvent::Impact>) {
                Feedback f = feedback_of({}, FxEvent::Knockback{e.speed, e.position, e.direction});
                // Added by hand because this cue carries a variant: a speed of 768 gives 1 and 767
                // gives 0.
                f.cues.push_back(
                    Cue{K::Knockback, static_cast<std::uint8_t>(e.speed >= hard_knockback ? 1 : 0)});
                return f;
            } else if constexpr (std::is_same_v<E, MatchEvent::Respawn>) {
                return feedback_of({K::Out});
            } else if constexpr (std::is_same_v<E, MatchEvent::Transform>) {
                // The position comes from the fighter's current state in the match, not from the
                // event.
                const Vector at = position_of(match, e.fighter);
                if (!e.generic) {
                    return feedback_of({K::FormChange}, FxEvent::FormStart{at});
                }
                const auto *f = fighter_at(match, e.fighter);
                // The null test must come first, since the event may name a fighter that is not in
                // the match. One id has its own pulse cue, while the effect is shared.
                const bool dorianvale = f != nullptr && f->id == "dorianvale";
                return feedback_of({dorianvale ? K::FormPulseSpecial : K::FormPulse},
                                   FxEvent::ShortFormStart{at});
            } else if constexpr (std::is_same_v<E, MatchEvent::Dosed>) {
                return feedback_of({K::ZapChimes});
            } else if constexpr (std::is_same_v<E, MatchEvent::ImpactKnockOut>) {
                // The speed is doubled for the effect, so 300 is shown as 600, whereas a splat
                // passes its speed unchanged.
                return feedback_of({K::Impact, K::Hurt}, FxEvent::Slam{e.speed * 2.0f, e.position, e.normal});
            } else if constexpr (std::is_same_v<E, MatchEvent::Recover>) {
                // Shares the cue and effect of a dodge, but takes the position from the match.
                return feedback_of({K::Launch}, FxEvent::Tumble{position_of(match, e.fighter)});
            } else if constexpr (std::is_same_v<E, MatchEvent::End>) {
                return feedback_of({K::Finish});
            } else {
                // Eliminated, TimeUp, SuddenDeath and Revert are silent.
                return {};
            }
        },
        event.value);
}

} // namespace zoomfray::shell::versus
