#pragma once
// The four special attacks of a roster character, their charge rules and damage multiplier.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zoomfray::combat::special {

// A melee special whose hitbox is widened forward by reach.
struct Strike {
    float reach = 0.0f;
    friend constexpr bool operator==(const Strike &, const Strike &) = default;
};

// A melee special that also moves the attacker: forward along its facing, vertical against its rise
// axis (negative is upward), pixels per second; the hitbox is widened by reach.
struct Lunge {
    float reach = 0.0f;
    float forward = 0.0f;
    float vertical = 0.0f;
    friend constexpr bool operator==(const Lunge &, const Lunge &) = default;
};

// A projectile: speed along the facing and vertical against the rise axis (pixels per second,
// negative vertical is upward), fall along the local gravity (pixels per second squared), a square of
// half size radius (pixels), removed after life seconds.
struct Bolt {
    float speed = 0.0f;
    float vertical = 0.0f;
    float fall = 0.0f;
    float radius = 0.0f;
    float life = 0.0f;
    friend constexpr bool operator==(const Bolt &, const Bolt &) = default;
};

// Flies like a bolt; in a versus match it is thrown as a syringe that doses its victim.
struct Syringe : Bolt {
    friend constexpr bool operator==(const Syringe &, const Syringe &) = default;
};

// A hitbox centred on the attacker's body, half size 0.5 × reach × body height both ways.
struct Pulse {
    float reach = 0.0f;
    friend constexpr bool operator==(const Pulse &, const Pulse &) = default;
};

// The variant's index is the move's tag: 0 Strike, 1 Lunge, 2 Bolt, 3 Syringe, 4 Pulse.
using SpecialMove = std::variant<Strike, Lunge, Bolt, Syringe, Pulse>;

// The tag byte of a move.
std::uint8_t tag(const SpecialMove &move);
// The flight parameters of a Bolt or a Syringe (campaign combat fires both as bolts); none otherwise.
std::optional<Bolt> shot(const SpecialMove &move);

// What a full charge adds to a special in a versus match.
inline constexpr std::uint8_t style_armour = 0; // armour against hits
inline constexpr std::uint8_t style_reach = 1;  // more reach
inline constexpr std::uint8_t style_power = 2;  // more damage and hit-stop

// The first special attack key; moves[k - first_key] belongs to attack key k (8 to 11).
inline constexpr std::uint8_t first_key = 8;

struct Special {
    // Special, special side, special up, special down: attack keys 8 to 11.
    std::array<SpecialMove, 4> moves;
    float charge_time = 1.0f;   // seconds of holding for a full charge
    float charge_damage = 1.5f; // damage factor 1 + charge_damage × charge level
    float charge_reach = 0.5f;  // hitbox growth 1 + charge_reach × charge level
    std::array<std::uint8_t, 4> charge_styles{style_reach, style_power, style_armour, style_power};
    float power = 1.0f; // damage multiplier of the specials

    // The move of attack key 8 to 11; null for any other key.
    const SpecialMove *move_of(std::uint8_t key) const;
    // The charge style of attack key 8 to 11; none for any other key.
    std::optional<std::uint8_t> style_of(std::uint8_t key) const;

    friend bool operator==(const Special &, const Special &) = default;
};

// The specials of the roster character with exactly this id (case-sensitive); the default record for
// any other id, the empty one included.
Special for_character(std::string_view id);

// The record of every id without a row of its own.
Special default_special();

} // namespace zoomfray::combat::special
