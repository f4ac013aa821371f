#pragma once
// The enemies of a campaign level: six kinds sharing one state machine, one physics routine for
// walking bodies, one wall-and-ledge probe and one rule for taking hits. The behaviour runs in the
// enemy's local coordinates (x along its frame's forward axis, y down along its gravity); between
// steps and in take_hit, position, velocity and home are world coordinates.
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/geometry.hpp>
#include <zoomfray/combat/terrain.hpp>

namespace zoomfray::combat::enemy {

using quadrel::vector::Vector;

enum class EnemyKind : std::uint8_t { Walker = 0, Hopper = 1, Flyer = 2, Turret = 3, Shield = 4, Boss = 5 };
inline constexpr std::uint8_t kind_count = 6;

enum class EnemyState : std::uint32_t { Idle = 0, Windup = 1, Attack = 2, Recover = 3, Hurt = 4, Down = 5 };
enum class EnemyAction : std::uint8_t { Leap = 0, Dive = 1, Fire = 2, Charge = 3, Boss = 4 };
enum class BossPattern : std::uint8_t { Rush = 0, Slam = 1, Volley = 2 };
enum class HitResult : std::uint8_t { Missed = 0, Blocked = 1, Damaged = 2, Defeated = 3 };

// The fixed figures of a kind, pixels.
struct KindInfo {
    std::uint8_t hp;
    float width;  // along forward
    float height; // along rise
    float center; // height above the feet of the enemy's centre
    float look_ahead;
};

// The row of a kind below kind_count.
const KindInfo &kind_info(EnemyKind kind);

// What an enemy fires during its behaviour, in its local coordinates when made.
struct Shot {
    Vector position;
    Vector velocity;
    float fall = 0.0f;
    float radius = 0.0f;
    float life = 0.0f;

    friend constexpr bool operator==(const Shot &, const Shot &) = default;
};

struct Enemy {
    frame::Frame frame; // against the gravity at the enemy, recomputed every step
    Vector position;    // the middle of the feet
    Vector velocity;    // pixels per second
    std::uint8_t hp = 0;
    std::uint8_t max_hp = 0;
    Vector home;               // where it was placed
    std::uint64_t attacks = 0; // finished boss attacks: choose the boss pattern
    std::uint32_t id = 0;
    float age = 0.0f;   // seconds
    float flash = 0.0f; // seconds of hit flash
    EnemyState state = EnemyState::Idle;
    float timer = 0.0f; // seconds left in the state
    EnemyAction action = EnemyAction::Leap;
    BossPattern pattern = BossPattern::Rush;
    Vector target; // local: where a flyer saw the player when it decided to dive
    std::uint8_t layer = 0;
    EnemyKind kind = EnemyKind::Walker;
    bool facing = true; // true: faces the negative local x direction
    bool grounded = false;

    // A fresh enemy at a world position, Idle, facing negative x, with the kind's hit points.
    static Enemy make(EnemyKind kind, Vector position, std::uint8_t layer, std::uint32_t id);

    const KindInfo &info() const { return kind_info(kind); }

    // Moves a walking enemy under gravity g (its size) over the field for t seconds (local).
    void physics(const terrain::Field &field, float gravity, float t);
    // A wall, solid ground or (while grounded) a drop lies ahead in the direction of the velocity (local).
    bool ahead_blocked(const terrain::Field &field) const;
    // One state's rules for t seconds (local). player: the player's centre when it is on the enemy's
    // layer. New shots are appended to `shots`.
    void behave(const terrain::Field &field, float gravity, std::optional<Vector> player, float t,
                std::vector<Shot> &shots);
    // The attack key 0 to 11 reaches the enemy; side 1 for an attack travelling toward negative
    // local x (world coordinates).
    HitResult take_hit(std::uint8_t key, std::uint8_t side);

    // position + rise × centre height.
    Vector center() const;
    // The kind's size standing on the position in the enemy's frame.
    geometry::Rect hurtbox() const;

    // At most half the maximum hit points.
    bool weakened() const { return 2u * hp <= max_hp; }

    friend bool operator==(const Enemy &, const Enemy &) = default;
};

} // namespace zoomfray::combat::enemy
