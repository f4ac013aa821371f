/*
 * Translates a combat event into the run's own event type. The variant is visited and the branch
 * for its alternative is picked at compile time, so a conversion costs no chain of type tests at
 * run time.
 */
#include <zoomfray/run/event.hpp>

#include <type_traits>

namespace zoomfray::run {

RunEvent RunEvent::of(const combat::CombatEvent &event) {
    using combat::CombatEvent;
    return std::visit(
        [](const auto &e) -> RunEvent {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CombatEvent::Attack>) {
                return Attack{static_cast<character::animation::AnimationKey>(e.key)};
            } else if constexpr (std::is_same_v<E, CombatEvent::Hit>) {
                return Hit{e.strength, e.position};
            } else if constexpr (std::is_same_v<E, CombatEvent::Blocked>) {
                return Blocked{e.position};
            } else if constexpr (std::is_same_v<E, CombatEvent::PlayerHurt>) {
                return PlayerHurt{e.position};
            } else if constexpr (std::is_same_v<E, CombatEvent::EnemyDefeated>) {
                // A defeated boss becomes an event of its own that carries the position only. Its
                // bonus is not lost to the clock, as Run::step works from combat.bonus and not
                // from events.
                if (e.kind == combat::enemy::EnemyKind::Boss) {
                    return BossDefeated{e.position};
                }
                return EnemyDefeated{e.kind, e.bonus, e.position};
            } else if constexpr (std::is_same_v<E, CombatEvent::ShotFired>) {
                return ShotFired{e.position};
            } else {
                // An alternative added to CombatEvent without a branch here fails to compile
                // instead of passing as PlayerDown.
                static_assert(std::is_same_v<E, CombatEvent::PlayerDown>);
                return PlayerDown{};
            }
        },
        event.value);
}

} // namespace zoomfray::run
