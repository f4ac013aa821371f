/*
 * Formats combat events and the final tally as single lines that read the same on every run.
 * event_text picks the wording by the type held in the event's variant, and both functions send
 * their decimal values through three, so rounding and the sign of zero are treated alike. The
 * functions only read their arguments and leave line ends to the caller.
 */
#include "report.hpp"

#include <fmt/format.h>
#include <type_traits>
#include <variant>
#include <zoomfray/decimals.hpp>

namespace combatrun {

namespace {

using zoomfray::combat::CombatEvent;
using zoomfray::decimals::three;

// No space after the comma, so a position stays one word when a line is split at spaces.
std::string vector(zoomfray::combat::Vector v) {
    return three(v.x) + "," + three(v.y);
}

} // namespace

std::string event_text(const CombatEvent &event) {
    return std::visit(
        [](const auto &e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CombatEvent::Attack>) {
                return fmt::format("Attack key={}", e.key);
            } else if constexpr (std::is_same_v<E, CombatEvent::Hit>) {
                return fmt::format("Hit strength={} position={}", three(e.strength), vector(e.position));
            } else if constexpr (std::is_same_v<E, CombatEvent::Blocked>) {
                return "Blocked position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, CombatEvent::PlayerHurt>) {
                return "PlayerHurt position=" + vector(e.position);
            } else if constexpr (std::is_same_v<E, CombatEvent::EnemyDefeated>) {
                // The kind is printed as its enum number, so Boss gives kind=5; reordering
                // EnemyKind would change the output.
                return fmt::format("EnemyDefeated kind={} position={} bonus={}", static_cast<int>(e.kind),
                                   vector(e.position), three(e.bonus));
            } else if constexpr (std::is_same_v<E, CombatEvent::ShotFired>) {
                return "ShotFired position=" + vector(e.position);
            } else {
                // Makes a new event type a compile error here instead of letting it print as
                // PlayerDown.
                static_assert(std::is_same_v<E, CombatEvent::PlayerDown>);
                return "PlayerDown";
            }
        },
        event.value);
}

std::string end_text(const zoomfray::combat::Combat &combat) {
    return fmt::format("end hits {} defeated {} downs {} bonus {} goal {}", combat.hits, combat.defeated,
                       combat.downs, three(combat.bonus), combat.goal_open() ? "open" : "shut");
}

} // namespace combatrun
