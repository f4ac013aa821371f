#pragma once
// One fighter of a versus match: its character, identity, standing, damage and timers, combat
// tracking, impacts, meter, input and statistics. Indices name other fighters of the same match.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/geometry.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/meter.hpp>
#include <zoomfray/world/markers.hpp>

namespace zoomfray::versus::battle {

using quadrel::vector::Vector;

// Fighting, waiting to respawn, hovering on the respawn point, or out of stocks.
struct Standing {
    struct Fighting {
        friend constexpr bool operator==(Fighting, Fighting) = default;
    };
    struct Waiting {
        float left = 0.0f; // seconds until respawn
        friend constexpr bool operator==(Waiting, Waiting) = default;
    };
    struct Hovering {
        float left = 0.0f; // seconds left on the respawn point
        friend constexpr bool operator==(Hovering, Hovering) = default;
    };
    struct Out {
        friend constexpr bool operator==(Out, Out) = default;
    };

    std::variant<Fighting, Waiting, Hovering, Out> value{Fighting{}};

    constexpr Standing() = default;
    constexpr Standing(Fighting s) : value(s) {}
    constexpr Standing(Waiting s) : value(s) {}
    constexpr Standing(Hovering s) : value(s) {}
    constexpr Standing(Out s) : value(s) {}

    bool fighting() const { return std::holds_alternative<Fighting>(value); }
    bool hovering() const { return std::holds_alternative<Hovering>(value); }
    // Waiting or Out: not on the stage.
    bool away() const { return std::holds_alternative<Waiting>(value) || std::holds_alternative<Out>(value); }

    friend constexpr bool operator==(const Standing &, const Standing &) = default;
};

// A fighter an attack has hit, and when.
struct Struck {
    std::uint8_t kind = 0;    // always 0: a fighter
    std::uint32_t victim = 0; // fighter index
    float time = 0.0f;        // seconds into the attack at the hit
    friend constexpr bool operator==(Struck, Struck) = default;
};

// The attack a fighter's animator is playing.
struct AttackTrack {
    std::uint8_t key = 0;   // attack key 0 to 11
    bool mirrored = false;  // the animation's side when the attack started
    std::uint8_t phase = 0; // 0 startup, 1 active, 2 recovery
    float time = 0.0f;      // seconds into the attack animation
    std::vector<Struck> struck;
    friend bool operator==(const AttackTrack &, const AttackTrack &) = default;
};

// The attack animation the match last saw: its key and its time.
struct Swing {
    std::uint8_t key = 0;
    float time = 0.0f;
    friend constexpr bool operator==(const Swing &, const Swing &) = default;
};

// A target and the seconds left: a follow-up window or a running chase.
struct TargetWindow {
    std::size_t target = 0;
    float left = 0.0f;
    friend constexpr bool operator==(TargetWindow, TargetWindow) = default;
};

// Held on a wall after a splat, then pushed off at speed.
struct Pin {
    float left = 0.0f;  // seconds
    float speed = 0.0f; // push-off speed, pixels per second
    friend constexpr bool operator==(Pin, Pin) = default;
};

// Flying after a strong launch in impact mode.
struct Flung {
    float speed = 0.0f; // the launch speed, pixels per second
    float left = 0.0f;  // seconds
    friend constexpr bool operator==(Flung, Flung) = default;
};

// Kept for body collision: the velocity before the character's update, and whether it jumped by itself.
struct JumpRecord {
    Vector velocity;
    bool jumped = false;
    friend constexpr bool operator==(const JumpRecord &, const JumpRecord &) = default;
};

struct Statistics {
    std::uint32_t knockouts = 0;  // credited knock-outs of others
    std::uint32_t falls = 0;      // own knock-outs
    std::uint32_t self_falls = 0; // own knock-outs without a credited hitter
    std::uint32_t edge_leaves = 0;
    std::uint32_t edge_returns = 0;
    std::uint32_t edge_falls = 0; // knock-outs while off-stage
    std::uint32_t hits = 0;       // hits landed
    std::uint32_t splats = 0;
    std::uint32_t dodges = 0;
    float damage_dealt = 0.0f;
    float damage_taken = 0.0f;
    friend constexpr bool operator==(const Statistics &, const Statistics &) = default;
};

// Seconds of invulnerability a fighter gets off the respawn point.
constexpr float hover_protection = 1.5f;
// Seconds a dodge lasts: Fighter::dodge starts here and runs down to 0.
constexpr float dodge_window = 0.15f;

struct Fighter {
    // Identity.
    character::Character character;
    std::string id; // roster id
    std::uint8_t team = 0;
    device::Device control;
    combat::special::Special special;
    float weight = 1.0f;
    bool generic_form = true; // no transformation of its own

    // Standing.
    std::uint8_t stocks = 0;
    Standing standing;
    bool finished = false;
    std::uint8_t place = 0; // 1 is best, set when eliminated

    // Damage and timers, seconds unless stated.
    float damage = 0.0f; // percent points, 0 to 999
    float invulnerable = 0.0f;
    float dodge = 0.0f; // dodge window left
    float dodge_cooldown = 0.0f;
    float stun = 0.0f;
    float momentum = 0.0f; // pixels per second added to the next hits' bonus
    float since_hit = 0.0f;

    // Combat tracking.
    std::optional<std::size_t> last_hitter;
    std::optional<TargetWindow> follow_up; // after a launcher: a chase may start
    std::optional<TargetWindow> chase;
    std::optional<AttackTrack> attack;
    // Kept when `attack` is dropped (a chase, a splat) while its animation plays on: that swing is no
    // new attack, so it cannot strike again.
    std::optional<Swing> swing;
    std::uint32_t combo = 0; // hits landed within 0.5 s of each other
    float combo_timer = 0.0f;
    float charge_level = 0.0f; // of the last released special, 0 to 1
    bool full_charge = false;
    float hold = 0.0f; // seconds the special input has been held
    std::uint8_t hold_directions = 0;

    // Impacts.
    std::optional<Pin> pin;
    std::optional<Flung> flung;

    meter::Meter meter;

    // Input.
    std::uint16_t input = 0;     // processed mask of this frame
    std::uint16_t raw_input = 0; // as received
    bool dodged = false;         // the dodge window has already avoided an attack
    bool offstage = false;
    std::optional<JumpRecord> jump_record;

    Statistics stats;

    Fighter(character::Character character) : character(std::move(character)) {}

    // Credited when there is a last hitter and the hit is at most 4 s old; the index is the hitter.
    std::pair<bool, std::size_t> credit() const;
    // 6 wide each side of the body axis, 8 high each way when crouched, else 16, standing on the position.
    combat::geometry::Rect hurtbox() const;
    // What a fighter thrown by a hit or a shock wave loses: its attack, chase, follow-up and pin, its
    // combo, and the special it was charging or had released.
    void lose_action_state();
    // Everything lose_action_state drops, and the hitter, stun, dodge, flight, tumble and momentum, as a
    // knock-out or sudden death does; the transformation stays.
    void clear_combat();
};

// The charge level of the special held now: 0 below 0.2 s of hold, then rising to 1 at the charge time.
// (A free function: the fighter's field of that name keeps the level of the last release.)
float charge_level(const Fighter &fighter);

// (weight class − 3) × 0.08 + 1 for a roster fighter, 1 for an id the roster does not hold.
float weight_of(std::span<const roster::CharacterDef> roster, std::string_view id);
// Whether the fighter uses the generic transformation: not in the roster, or without a form of its own.
bool transformation_of(std::span<const roster::CharacterDef> roster, std::string_view id);

// Puts the character at the marker, upright and at rest, its contacts forgotten and its body points
// free around the new position. Dashes, jumps, timers and the animation are left as they are.
void place(character::Character &character, const world::markers::Marker &marker);

} // namespace zoomfray::versus::battle
