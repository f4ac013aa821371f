/*
 * Puts the outcome of a level run into text: a phrase for one event, the closing tally and the
 * medal. The event phrase is chosen by the type held in the event's variant, and its fractional
 * numbers go through three. None of the texts ends in a newline, and the event phrase has no step
 * number, so the caller has to add both.
 */
#include <fmt/format.h>
#include <levelrun/run_report.hpp>
#include <type_traits>
#include <variant>
#include <zoomfray/decimals.hpp>

namespace levelrun {

namespace {

using zoomfray::decimals::three;
using zoomfray::run::RunEvent;

std::string vector(quadrel::vector::Vector v) {
    return three(v.x) + "," + three(v.y);
}

} // namespace

std::string event_text(const RunEvent &event) {
    return std::visit(
        [](const auto &e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            // Each branch reads fields that only its own event type has. With a plain if, all
            // branches would be compiled for each type and the missing fields would stop the
            // build.
            if constexpr (std::is_same_v<E, RunEvent::Checkpoint>) {
                return "Checkpoint";
            } else if constexpr (std::is_same_v<E, RunEvent::Respawned>) {
                return "Respawned";
            } else if constexpr (std::is_same_v<E, RunEvent::Goal>) {
                return "Goal";
            } else if constexpr (std::is_same_v<E, RunEvent::Attack>) {
                return fmt::format("Attack key={}", static_cast<int>(e.key));
            } else if constexpr (std::is_same_v<E, RunEvent::Hit>) {
                return fmt::format("Hit strength={} position={}", three(e.strength), vector(e.position));
            } else if constexpr (std::is_same_v<E, RunEvent::Blocked>) {
                return "Blocked position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, RunEvent::PlayerHurt>) {
                return "PlayerHurt position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, RunEvent::EnemyDefeated>) {
                return fmt::format("EnemyDefeated kind={} bonus={} position={}", static_cast<int>(e.kind),
                                   three(e.bonus), vector(e.position));
            } else if constexpr (std::is_same_v<E, RunEvent::BossDefeated>) {
                return "BossDefeated position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, RunEvent::ShotFired>) {
                return "ShotFired position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, RunEvent::PlayerDown>) {
                return "PlayerDown";
            } else if constexpr (std::is_same_v<E, RunEvent::LayerBlocked>) {
                return "LayerBlocked";
            } else {
                // Only LayerSwitched may get here. A new event type without its own branch fails
                // to compile at this assert instead of being printed as a layer switch.
                static_assert(std::is_same_v<E, RunEvent::LayerSwitched>);
                return fmt::format("LayerSwitched layer={}", e.layer);
            }
        },
        event.value);
}

// The step count comes from the caller, the timer and the falls from the run, so the two can
// differ: 60 steps with a timer stopped after the first give "end step 60 timer 0.017 falls 0".
std::string end_text(std::uint64_t steps, const zoomfray::run::Run &run) {
    return fmt::format("end step {} timer {} falls {}", steps, three(run.timer), run.falls);
}

std::string medal_text(std::optional<zoomfray::shell::Medal> medal) {
    if (!medal) {
        return "medal none";
    }
    switch (*medal) {
    case zoomfray::shell::Medal::Gold:
        return "medal Gold";
    case zoomfray::shell::Medal::Silver:
        return "medal Silver";
    case zoomfray::shell::Medal::Bronze:
        return "medal Bronze";
    }
    // Reached by a value that matches no case above; without it such a value would run off the end
    // of a function that must return a string.
    return "medal none";
}

} // namespace levelrun
