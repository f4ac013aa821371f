#pragma once
// The fighting side of one campaign level: the enemies of the world's markers, their shots, the
// player's bolts, hits and grace time, the combo, the time bonus of defeats and the events of the
// last step. Plain data owned by a level run, used on the main thread only.
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <utility>
#include <vector>
#include <zoomfray/combat/attack.hpp>
#include <zoomfray/combat/enemy.hpp>
#include <zoomfray/combat/event.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/geometry.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::combat {

using quadrel::vector::Vector;

// An enemy shot or a player bolt, world coordinates.
struct Projectile {
    std::uint32_t id = 0;
    Vector position;
    Vector velocity;
    float fall = 0.0f;   // acceleration along the local gravity
    float radius = 0.0f; // half size of its square
    float life = 0.0f;   // seconds left
    std::uint8_t layer = 0;

    // The square of half size radius around the position.
    geometry::Rect square() const { return {position, {radius, radius}, {1.0f, 0.0f}}; }

    friend constexpr bool operator==(const Projectile &, const Projectile &) = default;
};

// The heads-up values of a combat.
struct CombatHud {
    std::uint32_t combo = 0;
    float combo_fraction = 0.0f; // of the combo's 1.6 s left, 0 to 1
    std::uint32_t defeated = 0;
    std::uint32_t best_combo = 0;
    std::uint32_t downs = 0;
    float bonus = 0.0f;
    std::uint8_t hits = 0;
    std::uint8_t max_hits = 0;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> boss; // hit points and maximum
    bool guarded = false;                                      // grace is running

    friend bool operator==(const CombatHud &, const CombatHud &) = default;
};

// Where a boss stood when the level began.
struct BossStart {
    Vector position;
    std::uint8_t layer = 0;

    friend constexpr bool operator==(const BossStart &, const BossStart &) = default;
};

inline constexpr std::size_t max_shots = 32;
inline constexpr float combo_time = 1.6f;
// The rate of time under hit-stop (Combat::shake): combat timers and the characters run at 5 %.
inline constexpr float hit_stop_rate = 0.05f;

struct Combat {
    std::vector<enemy::Enemy> enemies;
    std::vector<Projectile> shots;   // the enemies', at most max_shots
    std::vector<CombatEvent> events; // of the last step
    std::vector<BossStart> boss_starts;
    std::vector<Projectile> bolts; // the player's
    std::optional<attack::CurrentAttack> attack;
    float grace = 0.0f; // seconds the player cannot be hurt
    std::uint8_t hits = 0;
    std::uint8_t max_hits = 0;
    std::optional<geometry::Rect> hurtbox; // the player's, last step
    std::optional<geometry::Rect> hitbox;  // the player's attack, last step
    std::uint8_t layer = 0;                // the player's, last step
    special::Special special = special::default_special();
    std::uint32_t combo = 0;
    float combo_timer = 0.0f;
    float shake = 0.0f;   // seconds of hit-stop: timers run at hit_stop_rate
    float stagger = 0.0f; // seconds the player gets a blank input
    std::uint32_t defeated = 0;
    std::uint32_t best_combo = 0;
    std::uint32_t downs = 0;
    float bonus = 0.0f;        // seconds of time bonus earned
    std::uint32_t next_id = 0; // the last identifier handed out
    float fall_limit = 0.0f;

    // The enemies of the world's markers (kinds of 6 or more are skipped), every hit left.
    static Combat for_world(const world::World &world, std::uint8_t max_hits, float fall_limit);

    // One frame of dt seconds after the player character has moved.
    void step(const world::World &world, character::Character &character, float dt);

    CombatHud hud() const;
    // No boss remains undefeated.
    bool goal_open() const;
    // After a lost life: every hit back, 1.5 s of grace, nothing in flight, the bosses anew.
    void respawn();

    // A hit on an enemy: combo, hit-stop and a Hit event.
    void register_hit(Vector position);
    // A defeat: the count, the time bonus and an EnemyDefeated event.
    void register_defeat(Vector position, enemy::EnemyKind kind);
    // The player takes a hit from a source, knocked back along the frame; nothing during grace or
    // with no hits left.
    void hurt_player(character::Character &character, Vector source, const frame::Frame &frame);

    friend bool operator==(const Combat &, const Combat &) = default;

private:
    std::uint32_t take_id() { return ++next_id; }
    void add_enemy(enemy::EnemyKind kind, Vector position, std::uint8_t layer);
    // combo += 1, the combo timer restarted, the best combo kept.
    void count_combo();
    // The seconds of bonus a defeat earns now.
    float defeat_bonus(enemy::EnemyKind kind) const;
    // The running attack of the player's animator, followed from its start; its special's move.
    void follow_attack(character::Character &character, const frame::Frame &f);
    // Every enemy's behaviour for t seconds in its own gravity frame, downed when it falls past the
    // limit; the shots they fire, not yet numbered.
    std::vector<Projectile> move_enemies(const world::World &world, Vector center, std::uint8_t player_layer,
                                         float t);
    // The player's bolts fly; each that meets an enemy hits it and is gone.
    void fly_bolts(const world::World &world, float t);
    // A stomp on an enemy under falling feet (at the step's start position), else the first enemy
    // touching the body hurts the player.
    void body_contact(character::Character &character, const frame::Frame &f, Vector position,
                      const geometry::Rect &body);
    // The enemies' shots fly; the first that meets the body hurts the player and is gone.
    void fly_shots(const world::World &world, character::Character &character, const frame::Frame &f,
                   const geometry::Rect &body, float t);
    // The move of a special that has just started: a lunge or a bolt.
    void start_special(character::Character &character, const frame::Frame &f, std::uint8_t key,
                       side::Side side);
    // The hitbox of the followed attack for body height h; none for a bolt.
    std::optional<geometry::Rect> attack_box(const frame::Frame &f, Vector position, Vector center,
                                             float h) const;
    // The attack's hitbox meets enemies and shots it has not hit yet.
    void player_hits(character::Character &character, const frame::Frame &f, const geometry::Rect &box,
                     float h);
    // The player lands on an enemy.
    void stomp(enemy::Enemy &e);
};

} // namespace zoomfray::combat
