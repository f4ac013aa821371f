#pragma once
// The events of one match step, read by the match feedback, the spell effects and the demo camera.
// Fighter fields are indices into the match's fighters.
#include <cstdint>
#include <quadrel/vector.hpp>
#include <type_traits>
#include <variant>

namespace zoomfray::versus::battle {

using quadrel::vector::Vector;

struct MatchEvent {
    // The countdown shows a new whole second (3 on its first frame).
    struct Countdown {
        std::uint8_t seconds = 0;
        friend constexpr bool operator==(Countdown, Countdown) = default;
    };
    // The countdown ended or was skipped.
    struct Start {
        friend constexpr bool operator==(Start, Start) = default;
    };
    // A fighter started an attack animation (keys 0 to 11).
    struct Attack {
        std::uint64_t fighter = 0;
        std::uint8_t key = 0;
        friend constexpr bool operator==(Attack, Attack) = default;
    };
    // A hit was applied, or a splat hurt (strength 0.9). damage is the victim's damage after it,
    // bonus the hit's bonus speed (a splat's impact speed), direction the unit launch direction.
    struct Hit {
        std::uint64_t attacker = 0;
        std::uint64_t victim = 0;
        float strength = 0.0f;
        float damage = 0.0f;
        float bonus = 0.0f;
        Vector position;
        Vector direction;
        friend constexpr bool operator==(const Hit &, const Hit &) = default;
    };
    // Any knock-out, blast or impact.
    struct KnockOut {
        std::uint64_t fighter = 0;
        Vector position;
        bool credited = false;
        std::uint64_t by = 0;
        friend constexpr bool operator==(const KnockOut &, const KnockOut &) = default;
    };
    // A held special reached full charge.
    struct Charged {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Charged, Charged) = default;
    };
    // A charged special was released with a level above 0.
    struct Release {
        std::uint64_t fighter = 0;
        float level = 0.0f;
        bool full = false;
        friend constexpr bool operator==(Release, Release) = default;
    };
    // A stunned fighter hit a surface at 400 or more; surface 0 floor, 1 ceiling, 2 wall. by is the
    // credited fighter (the last hitter, else the fighter itself).
    struct Splat {
        std::uint64_t fighter = 0;
        std::uint64_t by = 0;
        std::uint8_t surface = 0;
        float speed = 0.0f;
        float damage = 0.0f;
        Vector position;
        Vector direction;
        friend constexpr bool operator==(const Splat &, const Splat &) = default;
    };
    // An attack first met a fighter during its dodge window.
    struct Dodge {
        std::uint64_t fighter = 0;
        std::uint64_t attacker = 0;
        Vector position;
        friend constexpr bool operator==(const Dodge &, const Dodge &) = default;
    };
    // A hit with a bonus speed of 512 or more (after its Hit), or two bodies meeting that fast;
    // first is the attacker or the faster body.
    struct Impact {
        float speed = 0.0f;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        Vector position;
        Vector direction;
        friend constexpr bool operator==(const Impact &, const Impact &) = default;
    };
    // A knocked-out fighter was placed on a respawn point.
    struct Respawn {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Respawn, Respawn) = default;
    };
    // A fighter is out of stocks, or ruled out at sudden death.
    struct Eliminated {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Eliminated, Eliminated) = default;
    };
    // The time limit was reached, or impact sudden death reached 60 s.
    struct TimeUp {
        friend constexpr bool operator==(TimeUp, TimeUp) = default;
    };
    // Judging ended in a tie.
    struct SuddenDeath {
        friend constexpr bool operator==(SuddenDeath, SuddenDeath) = default;
    };
    // A fighter transformed; generic when it has no transformation of its own.
    struct Transform {
        std::uint64_t fighter = 0;
        bool generic = false;
        friend constexpr bool operator==(Transform, Transform) = default;
    };
    // A transformation ended, by time or by a knock-out.
    struct Revert {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Revert, Revert) = default;
    };
    // A syringe hit a fighter.
    struct Dosed {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Dosed, Dosed) = default;
    };
    // Impact mode: a tumbling fighter hit a surface hard enough; normal is the surface's.
    struct ImpactKnockOut {
        std::uint64_t fighter = 0;
        float speed = 0.0f;
        Vector position;
        Vector normal;
        bool credited = false;
        std::uint64_t by = 0;
        friend constexpr bool operator==(const ImpactKnockOut &, const ImpactKnockOut &) = default;
    };
    // A tumbling fighter recovered with the flip input.
    struct Recover {
        std::uint64_t fighter = 0;
        friend constexpr bool operator==(Recover, Recover) = default;
    };
    // The match is decided; winner is a team, meaningful only without a draw.
    struct End {
        bool draw = false;
        std::uint8_t winner = 0;
        friend constexpr bool operator==(End, End) = default;
    };

    // The alternative's index is the event's tag, 0 to 19.
    using Value =
        std::variant<Countdown, Start, Attack, Hit, KnockOut, Charged, Release, Splat, Dodge, Impact, Respawn,
                     Eliminated, TimeUp, SuddenDeath, Transform, Revert, Dosed, ImpactKnockOut, Recover, End>;
    Value value;

    template <class Event>
    requires std::is_constructible_v<Value, Event>
    constexpr MatchEvent(Event event) : value(event) {}

    // The one-byte tag.
    constexpr std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index()); }
    template <class Event> const Event *get() const { return std::get_if<Event>(&value); }

    friend constexpr bool operator==(const MatchEvent &, const MatchEvent &) = default;
};

} // namespace zoomfray::versus::battle
