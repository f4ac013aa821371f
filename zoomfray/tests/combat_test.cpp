/*
 * Tests Combat in two parts. The first works on the record alone: building it from a World's enemy
 * markers, respawning, counting hits and defeats, and filling the HUD. The second sets up a Scene
 * of world, combat and player, calls step() with a fixed time and reads back enemies, bolts, shots
 * and the events of that step. The player's own update is not run, so the tests set the animator's
 * time and the player's position by hand, and a long grace keeps contact damage out where it would
 * add events.
 */
#include <zoomfray/combat/combat.hpp>

#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using zoomfray::character::Character;
using zoomfray::character::animation::AnimationKey;
using zoomfray::combat::Combat;
using zoomfray::combat::CombatEvent;
using zoomfray::combat::CombatHud;
using zoomfray::combat::Projectile;
using zoomfray::combat::Vector;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;
using zoomfray::combat::frame::Frame;
using zoomfray::side::Side;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::EnemyMarker;
namespace attacks = zoomfray::versus::battle::attacks;

constexpr float infinity = std::numeric_limits<float>::infinity();

GroundObject object(GroundKind kind, std::initializer_list<Vector> points) {
    GroundObject o;
    o.points = points;
    o.options.kind = kind;
    return o;
}

// One Solid floor from (-400, 0) to (400, 100) and the given enemies on layer 0.
World floor_world(std::initializer_list<EnemyMarker> enemies = {}) {
    World w;
    w.layers.clear();
    w.layers.push_back({{object(GroundKind::Solid, {{-400, 0}, {400, 0}, {400, 100}, {-400, 100}})}});
    w.markers.enemies = enemies;
    return w;
}

EnemyMarker marker(std::uint8_t kind, Vector at, std::uint8_t layer = 0) {
    return {kind, {at, layer}};
}

TEST(CombatRecord, ForWorldPlacesKnownKindsWithFreshIdentifiers) {
    const World world = floor_world({marker(0, {10, 0}), marker(7, {20, 0}), marker(5, {30, 0}, 2),
                                     marker(6, {40, 0}), marker(3, {50, -5})});
    const Combat c = Combat::for_world(world, 4, 900.0f);
    // Kinds 7 and 6 have no enemy and are passed over without using up an identifier, so three of
    // the five markers get 1, 2 and 3. next_id is the last identifier given out, not the next free
    // one.
    ASSERT_EQ(c.enemies.size(), 3u);
    EXPECT_EQ(c.next_id, 3u);
    EXPECT_EQ(c.hits, 4);
    EXPECT_EQ(c.max_hits, 4);
    EXPECT_EQ(c.fall_limit, 900.0f);
    EXPECT_EQ(c.special, zoomfray::combat::special::default_special());
    struct Want {
        EnemyKind kind;
        Vector at;
        std::uint8_t layer;
        std::uint8_t hp;
    };
    const std::vector<Want> want{{EnemyKind::Walker, {10, 0}, 0, 2},
                                 {EnemyKind::Boss, {30, 0}, 2, 16},
                                 {EnemyKind::Turret, {50, -5}, 0, 2}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Enemy &e = c.enemies[i];
        EXPECT_EQ(e.kind, want[i].kind) << i;
        EXPECT_EQ(e.id, i + 1) << i;
        EXPECT_EQ(e.position, want[i].at) << i;
        EXPECT_EQ(e.home, want[i].at) << i;
        EXPECT_EQ(e.layer, want[i].layer) << i;
        EXPECT_EQ(e.hp, want[i].hp) << i;
        EXPECT_EQ(e.max_hp, want[i].hp) << i;
        EXPECT_EQ(e.state, EnemyState::Idle) << i;
        EXPECT_TRUE(e.facing) << i;
        EXPECT_FALSE(e.grounded) << i;
        EXPECT_EQ(e.frame, zoomfray::combat::frame::Frame::identity()) << i;
    }
    ASSERT_EQ(c.boss_starts.size(), 1u);
    EXPECT_EQ(c.boss_starts[0].position, (Vector{30, 0}));
    EXPECT_EQ(c.boss_starts[0].layer, 2);

    const Combat empty = Combat::for_world(floor_world({marker(7, {0, 0})}), 4, infinity);
    EXPECT_TRUE(empty.enemies.empty());
    EXPECT_TRUE(empty.goal_open());
    EXPECT_EQ(empty.hud().boss, std::nullopt);
}

TEST(CombatRecord, TwoBossesKeepTheGoalShutAndRespawnAnew) {
    Combat c = Combat::for_world(
        floor_world({marker(5, {-100, 0}), marker(0, {0, 0}), marker(5, {100, 0}), marker(0, {50, 0})}), 4,
        infinity);
    EXPECT_FALSE(c.goal_open());
    // The state decides, not presence in the list: both bosses are still listed when the goal
    // opens, and the two Walkers standing by do not matter.
    c.enemies[0].state = EnemyState::Down;
    EXPECT_FALSE(c.goal_open());
    c.enemies[2].state = EnemyState::Down;
    EXPECT_TRUE(c.goal_open());

    // One Walker is defeated and gone; the other is hurt; the bosses are worn down and have moved.
    c.enemies.erase(c.enemies.begin() + 1);
    // With the Walker at index 1 erased the list is Boss, Boss, Walker: index 1 is now the second
    // boss and index 2 the surviving Walker.
    c.enemies[1].position = {120, -40};
    c.enemies[1].hp = 3;
    c.enemies[2].hp = 1;
    c.hits = 0;
    c.grace = 0.0f;
    c.shots.push_back({});
    c.bolts.push_back({});
    c.attack.emplace();
    c.combo = 5;
    c.combo_timer = 1.0f;
    c.shake = 0.2f;
    c.stagger = 0.1f;
    c.defeated = 3;
    c.best_combo = 6;
    c.downs = 1;
    c.bonus = 2.5f;
    c.respawn();

    EXPECT_EQ(c.hits, 4);
    EXPECT_EQ(c.grace, 1.5f);
    EXPECT_TRUE(c.shots.empty());
    EXPECT_TRUE(c.bolts.empty());
    EXPECT_FALSE(c.attack);
    EXPECT_EQ(c.combo, 0u);
    EXPECT_EQ(c.combo_timer, 0.0f);
    EXPECT_EQ(c.shake, 0.0f);
    EXPECT_EQ(c.stagger, 0.0f);
    // Totals of the run outlive a respawn; the lines above cover what belongs to one life, such as
    // the combo and the shots in flight.
    EXPECT_EQ(c.defeated, 3u);
    EXPECT_EQ(c.best_combo, 6u);
    EXPECT_EQ(c.downs, 1u);
    EXPECT_EQ(c.bonus, 2.5f);

    ASSERT_EQ(c.enemies.size(), 3u);
    // Bosses are taken out and added anew behind the rest, so the Walker moves from index 2 to
    // index 0.
    EXPECT_EQ(c.enemies[0].kind, EnemyKind::Walker);
    EXPECT_EQ(c.enemies[0].hp, 1); // the surviving Walker is left as it was
    for (std::size_t i = 1; i < 3; ++i) {
        const Enemy &b = c.enemies[i];
        EXPECT_EQ(b.kind, EnemyKind::Boss);
        EXPECT_EQ(b.hp, 16);
        EXPECT_EQ(b.state, EnemyState::Idle);
        EXPECT_TRUE(b.facing);
    }
    EXPECT_EQ(c.enemies[1].position, (Vector{-100, 0}));
    EXPECT_EQ(c.enemies[2].position, (Vector{100, 0}));
    // Four enemies had used 1 to 4, so the new bosses get 5 and 6 and nothing that remembers an
    // old identifier can match them.
    EXPECT_EQ(c.enemies[1].id, 5u);
    EXPECT_EQ(c.enemies[2].id, 6u);
    EXPECT_FALSE(c.goal_open());
}

TEST(CombatRecord, DefeatBonusGrowsWithTheComboUpToTen) {
    struct Case {
        std::uint32_t combo;
        EnemyKind kind;
        float bonus;
    };
    // A plain enemy gives 0.5 plus 0.05 for each combo step up to ten: a combo of 4 gives 0.7 and
    // one of 14 stops at 0.5 + 10 × 0.05 = 1.0. A boss gives 3.0 whatever the combo.
    for (const Case k : {Case{0, EnemyKind::Walker, 0.5f}, Case{4, EnemyKind::Hopper, 0.7f},
                         Case{14, EnemyKind::Walker, 1.0f}, Case{0, EnemyKind::Boss, 3.0f},
                         Case{14, EnemyKind::Boss, 3.0f}}) {
        Combat c;
        c.combo = k.combo;
        c.bonus = 1.0f;
        c.register_defeat({3, 4}, k.kind);
        EXPECT_FLOAT_EQ(c.bonus, 1.0f + k.bonus) << k.combo;
        EXPECT_EQ(c.defeated, 1u);
        ASSERT_EQ(c.events.size(), 1u);
        const auto *e = c.events[0].get<CombatEvent::EnemyDefeated>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, k.kind);
        EXPECT_EQ(e->position, (Vector{3, 4}));
        EXPECT_FLOAT_EQ(e->bonus, k.bonus);
    }
}

TEST(CombatRecord, RegisterHitCountsTheComboAndShakes) {
    Combat c;
    c.best_combo = 2;
    c.shake = 0.1f;
    c.register_hit({1, 2});
    c.register_hit({1, 2});
    c.register_hit({1, 2});
    EXPECT_EQ(c.combo, 3u);
    EXPECT_EQ(c.best_combo, 3u);
    EXPECT_EQ(c.combo_timer, 1.6f);
    EXPECT_EQ(c.shake, 0.1f); // never lowered
    c.shake = 0.0f;
    c.register_hit({1, 2});
    // A hit lifts the shake to at least 0.07, so a value of 0.1 stays and 0 is raised.
    EXPECT_EQ(c.shake, 0.07f);
    ASSERT_EQ(c.events.size(), 4u);
    EXPECT_EQ(c.events[0], (CombatEvent{CombatEvent::Hit{0.7f, {1, 2}}}));
}

TEST(CombatRecord, HudReportsTheFirstStandingBoss) {
    Combat c = Combat::for_world(floor_world({marker(5, {0, 0}), marker(5, {10, 0})}), 4, infinity);
    // A boss that is Down stays in the list, so the HUD has to pass over it to reach the one with
    // 10 of 16.
    c.enemies[0].state = EnemyState::Down;
    c.enemies[1].hp = 10;
    c.combo = 3;
    c.combo_timer = 0.8f;
    c.hits = 2;
    c.grace = 0.2f;
    CombatHud h = c.hud();
    ASSERT_TRUE(h.boss);
    EXPECT_EQ(*h.boss, (std::pair<std::uint8_t, std::uint8_t>{10, 16}));
    EXPECT_EQ(h.combo, 3u);
    // The full window is 1.6 s, so 0.8 s left is one half; a longer time, such as 5.0 further
    // down, is cut to 1.
    EXPECT_FLOAT_EQ(h.combo_fraction, 0.5f);
    EXPECT_EQ(h.hits, 2);
    EXPECT_EQ(h.max_hits, 4);
    EXPECT_TRUE(h.guarded);
    c.combo_timer = 5.0f;
    c.grace = 0.0f;
    h = c.hud();
    EXPECT_EQ(h.combo_fraction, 1.0f);
    EXPECT_FALSE(h.guarded);
}

// ---- The combat step ----

constexpr float dt = 1.0f / 60.0f;

// Measures a velocity along a frame's forward or rise, so that checks need not know which world
// direction those are.
float dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

// A player standing at the origin of the floor world, on layer 0.
struct Scene {
    // Members are initialised in the order of declaration, so world has to stand before combat,
    // which is built from it.
    World world = floor_world();
    Combat combat = Combat::for_world(world, 4, infinity);
    Character player{{0, 0}, {}};

    Frame frame() const { return Frame::of(player); }
    // The world point `ahead` along the attack direction of side and `up` along rise.
    Vector point(float ahead, float up, Side side = Side::Right) const {
        // Left mirrors the distance ahead but not the height. The player's position is not added,
        // so the point is right only while the player is at the origin.
        const float s = side == Side::Left ? -1.0f : 1.0f;
        return frame().forward * (ahead * s) + frame().rise * up;
    }
    // The reference points into a vector, so a later add() can leave it dangling; take enemies by
    // index after that. Raising next_id first gives each enemy a new identifier.
    Enemy &add(EnemyKind kind, Vector at) {
        combat.enemies.push_back(Enemy::make(kind, at, 0, ++combat.next_id));
        return combat.enemies.back();
    }
    // Starts an attack at the animator's time `time`.
    void attack(AnimationKey key, Side side, float time) {
        // Setting the time after the start puts the attack in the phase the test needs, with no
        // steps run in between.
        player.animator.attack(player.shapes, key, side, 1.0f);
        player.animator.time = time;
    }
    void step() { combat.step(world, player, dt); }
    // step() clears the events of the step before, so these are the kinds from the last step, in
    // the order they were pushed.
    std::vector<std::uint8_t> tags() const {
        std::vector<std::uint8_t> out;
        for (const CombatEvent &e : combat.events) {
            out.push_back(e.tag());
        }
        return out;
    }
};

constexpr std::uint8_t attack_tag = 0, hit_tag = 1, blocked_tag = 2, hurt_tag = 3, defeated_tag = 4,
                       fired_tag = 5, down_tag = 6;

TEST(CombatStep, HitStopRunsEnemiesBoltsAndTimersAtOneTwentiethWhileShakeCountsInRealTime) {
    for (const float shake : {0.0f, 0.5f}) {
        Scene sc;
        Enemy &e = sc.add(EnemyKind::Walker, {300, -200}); // in the air, far from the player
        sc.combat.bolts.push_back({99, {-300, -200}, {120, 0}, 0.0f, 3.0f, 1.0f, 0});
        sc.combat.shake = shake;
        sc.combat.grace = 1.0f;
        sc.combat.stagger = 0.3f;
        sc.combat.combo = 2;
        sc.combat.combo_timer = 1.0f;
        sc.step();
        // Any shake left at the start of the step slows the rest to a twentieth: dt is about
        // 0.0167 s and t about 0.00083 s. The shake itself loses the full dt, or a hit would hold
        // the fight twenty times as long.
        const float t = shake > 0.0f ? dt / 20.0f : dt;
        EXPECT_FLOAT_EQ(sc.combat.shake, std::fmax(shake - dt, 0.0f));
        EXPECT_FLOAT_EQ(sc.combat.grace, 1.0f - t);
        EXPECT_FLOAT_EQ(sc.combat.stagger, 0.3f - t);
        EXPECT_FLOAT_EQ(sc.combat.combo_timer, 1.0f - t);
        EXPECT_EQ(sc.combat.combo, 2u);
        const Enemy &moved = sc.combat.enemies[0];
        EXPECT_FLOAT_EQ(moved.age, t);
        EXPECT_FLOAT_EQ(moved.velocity.y, 256.0f * t);
        EXPECT_FLOAT_EQ(sc.combat.bolts[0].position.x, -300.0f + 120.0f * t);
        EXPECT_FLOAT_EQ(sc.combat.bolts[0].life, 1.0f - t);
        (void)e;
    }
    // A lapsing combo ends.
    Scene sc;
    sc.combat.combo = 3;
    // Less than one step of about 0.0167 s, so the time runs out within this step.
    sc.combat.combo_timer = 0.01f;
    sc.step();
    EXPECT_EQ(sc.combat.combo, 0u);
}

TEST(CombatStep, APunchDamagesTwoEnemiesOnceEachAndARushHitsAgainAfterAnInterval) {
    Scene sc;
    sc.combat.grace = 10.0f;
    sc.add(EnemyKind::Walker, sc.point(20, 0));
    sc.add(EnemyKind::Walker, sc.point(25, 0));
    sc.attack(AnimationKey::Punch, Side::Right, 0.0f);
    sc.step();
    EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{attack_tag}));
    EXPECT_EQ(sc.combat.events[0], (CombatEvent{CombatEvent::Attack{0}}));
    EXPECT_EQ(sc.combat.hitbox, std::nullopt); // still in the windup
    for (int i = 0; i < 4; ++i) {
        // The punch is kept going from 0.09 to 0.12, yet the hits come on the first of these
        // steps: an attack remembers whom it has struck.
        sc.player.animator.time = 0.09f + 0.01f * static_cast<float>(i);
        sc.step();
        if (i == 0) {
            EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{hit_tag, hit_tag}));
            EXPECT_FLOAT_EQ(sc.combat.events[0].get<CombatEvent::Hit>()->strength, 0.4f);
            EXPECT_EQ(sc.combat.combo, 2u);
            EXPECT_FLOAT_EQ(sc.combat.shake, 0.05f); // the punch's slow
            EXPECT_TRUE(sc.combat.hitbox);
        } else {
            EXPECT_TRUE(sc.combat.events.empty()) << i;
        }
    }
    EXPECT_EQ(sc.combat.enemies[0].hp, 1);
    EXPECT_EQ(sc.combat.enemies[1].hp, 1);

    // A rush held on a boss for 0.3 s hits it every 0.08 s or more.
    Scene rush;
    rush.combat.grace = 10.0f;
    // A boss has 16 hit points and so outlasts the whole rush; four hits of 1 leave 12.
    rush.add(EnemyKind::Boss, rush.point(30, 0, Side::Left));
    rush.attack(AnimationKey::Rush, Side::Left, 0.0f);
    std::vector<float> hit_times;
    // The interval between hits goes by the animator's time, which the loop moves by 0.01 a step
    // while step() itself is given 1/60.
    for (float time = 0.04f; time < 0.34f; time += 0.01f) {
        rush.player.animator.time = time;
        rush.step();
        for (const CombatEvent &e : rush.combat.events) {
            if (e.tag() == hit_tag) {
                hit_times.push_back(time);
            }
        }
    }
    ASSERT_EQ(hit_times.size(), 4u);
    for (std::size_t i = 1; i < hit_times.size(); ++i) {
        EXPECT_GE(hit_times[i] - hit_times[i - 1], 0.08f - 1e-5f);
        // A hit can fall due between two samples 0.01 apart and then shows at the next, so a gap
        // reaches up to 0.09. The 1e-5 allows for rounding in the summed times.
        EXPECT_LT(hit_times[i] - hit_times[i - 1], 0.09f + 1e-5f);
    }
    EXPECT_EQ(rush.combat.enemies[0].hp, 12);
}

TEST(CombatStep, ASideLungeSpendsADashButHitsWithout) {
    for (const std::uint64_t dashes : {0u, 2u}) {
        Scene sc;
        sc.combat.grace = 10.0f;
        sc.player.state.dashes_left = dashes;
        sc.player.state.movement.movement.velocity = sc.frame().rise * 30.0f;
        sc.add(EnemyKind::Walker, sc.point(24, 0, Side::Left));
        sc.attack(AnimationKey::SpecialSide, Side::Left, 0.0f);
        sc.step();
        EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{attack_tag}));
        const Vector v = sc.player.state.movement.movement.velocity;
        // With no dash left the attack still starts but gives no push, and the count stays at 0
        // instead of going below it.
        if (dashes == 0) {
            EXPECT_EQ(sc.player.state.dashes_left, 0u);
            EXPECT_EQ(v, sc.frame().rise * 30.0f);
        } else {
            EXPECT_EQ(sc.player.state.dashes_left, 1u);
            // Only the forward component becomes 360 along the attack's side; the rise part stays.
            EXPECT_NEAR(dot(v, sc.frame().forward), -360.0f, 1e-3f);
            EXPECT_NEAR(dot(v, sc.frame().rise), 30.0f, 1e-3f);
        }
        sc.player.animator.time = 0.2f; // active
        // Checks that 0.2 s lies in the active phase, so that a change of timing fails here and
        // not as a missing hit.
        ASSERT_EQ(sc.player.animator.attack_state()->phase,
                  zoomfray::character::animator::AttackPhase::Active);
        sc.step();
        EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{hit_tag, defeated_tag})) << dashes; // 2 damage
    }
}

TEST(CombatStep, BoltsVanishInWallsAreBlockedByAFacingShieldAndHurtItFromBehind) {
    struct Case {
        std::string name;
        bool wall;
        bool shield_faces_bolt;
        std::vector<std::uint8_t> tags;
    };
    for (const Case &c : std::vector<Case>{{"wall", true, false, {}},
                                           {"front", false, true, {blocked_tag}},
                                           {"behind", false, false, {hit_tag}}}) {
        Scene sc;
        sc.combat.grace = 10.0f;
        if (c.wall) {
            sc.world.layers[0].objects.push_back(
                object(GroundKind::Open, {sc.point(40, -10), sc.point(40, 100)}));
        } else {
            Enemy &shield = sc.add(EnemyKind::Shield, sc.point(80, 0));
            // The bolt flies toward negative x: facing false faces positive x, toward the bolt.
            shield.facing = !c.shield_faces_bolt;
            shield.grounded = true;
        }
        sc.attack(AnimationKey::Special, Side::Right, 0.0f);
        sc.step();
        ASSERT_EQ(sc.combat.bolts.size(), 1u) << c.name;
        const Projectile bolt = sc.combat.bolts[0];
        // Fired 19.2 up and 12 ahead, then moved once in the same step.
        const Vector fired = sc.point(12, 19.2f) + bolt.velocity * dt;
        EXPECT_NEAR(bolt.position.x, fired.x, 1e-4f);
        EXPECT_NEAR(bolt.position.y, fired.y, 1e-4f);
        EXPECT_NEAR(std::fabs(bolt.velocity.x), 320.0f, 1e-4f);
        ASSERT_LT(bolt.velocity.x, 0.0f) << "the test assumes the default facing sends bolts toward -x";
        sc.player.animator.time = 0.15f; // the bolt's active phase has no hitbox
        // Events last for one step, so the tags of all 30 steps are gathered. At 320 per second
        // the bolt covers about 5.3 a step and needs at most some 13 steps to reach the shield 80
        // ahead.
        std::vector<std::uint8_t> tags;
        for (int i = 0; i < 30; ++i) {
            sc.step();
            EXPECT_EQ(sc.combat.hitbox, std::nullopt);
            for (const std::uint8_t tag : sc.tags()) {
                tags.push_back(tag);
            }
        }
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_TRUE(sc.combat.bolts.empty()) << c.name;
        if (!c.wall) {
            EXPECT_EQ(sc.combat.enemies[0].hp, c.shield_faces_bolt ? 4 : 3) << c.name;
        }
    }
}

TEST(CombatStep, AStompBouncesAt150AndSparesThePlayerOtherContact) {
    struct Case {
        EnemyKind kind;
        std::vector<std::uint8_t> tags;
    };
    for (const Case &c :
         {Case{EnemyKind::Walker, {hit_tag}}, Case{EnemyKind::Hopper, {hit_tag, defeated_tag}}}) {
        Scene sc;
        sc.player.state.movement.transform.position = {0, -16}; // feet 2 below the enemy's top
        sc.player.state.movement.movement.velocity = {0, 200};  // falling
        sc.add(EnemyKind::Walker, {8, -10}); // touching the player first, too high to be stomped
        // Being second in the list, it shows that a stomp is found before contact with the Walker
        // in front of it can cost a hit.
        sc.add(c.kind, {0, 0});
        sc.step();
        EXPECT_EQ(sc.tags(), c.tags);
        EXPECT_EQ(sc.combat.hits, 4);
        EXPECT_NEAR(dot(sc.player.state.movement.movement.velocity, sc.frame().rise), 150.0f, 1e-4f);
        const Enemy &e = sc.combat.enemies[1];
        EXPECT_EQ(e.flash, 0.15f);
        EXPECT_EQ(e.state, c.kind == EnemyKind::Walker ? EnemyState::Hurt : EnemyState::Down);
        // The full times are still there after the step, so the stomp is dealt with after the
        // enemies' timers have run.
        EXPECT_EQ(e.timer, c.kind == EnemyKind::Walker ? 0.4f : 0.5f);
    }
}

TEST(CombatStep, AnEnemyAndAShotTogetherCostOneHitAndTheLastHitDowns) {
    Scene sc;
    sc.add(EnemyKind::Walker, {8, 0});
    // The shot rests on the player while the Walker touches from the other side, so both would
    // cost a hit in the same step. It is used up even though one hit is counted.
    sc.combat.shots.push_back({50, {-8, -10}, {0, 0}, 0.0f, 4.0f, 2.0f, 0});
    sc.step();
    EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{hurt_tag}));
    EXPECT_EQ(sc.combat.hits, 3);
    EXPECT_TRUE(sc.combat.shots.empty());
    EXPECT_EQ(sc.combat.grace, 1.0f);
    EXPECT_EQ(sc.combat.stagger, 0.3f);
    EXPECT_EQ(sc.combat.shake, 0.06f);
    // Knocked away from the enemy's centre along forward, and up.
    const Vector v = sc.player.state.movement.movement.velocity;
    const Frame f = sc.frame();
    EXPECT_NEAR(dot(v, f.rise), 110.0f, 1e-4f);
    // The sign is worked out from the side the Walker is on, at x = 8, so the check holds
    // whichever way forward points.
    EXPECT_NEAR(dot(v, f.forward), dot(Vector{-8, 0}, f.forward) >= 0.0f ? 140.0f : -140.0f, 1e-4f);
    EXPECT_EQ(sc.player.animator.key, AnimationKey::Hurt);
    EXPECT_EQ(sc.player.state.stun, sc.player.settings.hurt_stun);

    // Grace: nothing happens.
    sc.step();
    EXPECT_TRUE(sc.combat.events.empty());
    EXPECT_EQ(sc.combat.hits, 3);

    // The last hit pushes PlayerHurt, then PlayerDown.
    sc.combat.grace = 0.0f;
    sc.combat.hits = 1;
    sc.combat.combo = 5;
    sc.combat.combo_timer = 1.0f;
    sc.combat.enemies[0].state = EnemyState::Idle;
    sc.combat.enemies[0].position = {8, 0};
    sc.player.state.movement.transform.position = {0, 0};
    sc.step();
    EXPECT_EQ(sc.tags(), (std::vector<std::uint8_t>{hurt_tag, down_tag}));
    EXPECT_EQ(sc.combat.hits, 0);
    EXPECT_EQ(sc.combat.downs, 1u);
    EXPECT_EQ(sc.combat.combo, 0u);
    // With no hits left nothing more happens.
    sc.combat.grace = 0.0f;
    // Even full overlap with no grace costs nothing now, or downs would go up with every further
    // contact.
    sc.player.state.movement.transform.position = sc.combat.enemies[0].position;
    sc.step();
    EXPECT_TRUE(sc.combat.events.empty());
    EXPECT_EQ(sc.combat.downs, 1u);
}

TEST(CombatStep, FallenEnemiesLeaveSilentlyAndFullShotListsDropNewShots) {
    Scene sc;
    sc.combat.fall_limit = 50.0f;
    // y = 60 lies beyond the limit of 50 and y = 40 does not. A fall leaves no EnemyDefeated
    // event.
    sc.add(EnemyKind::Walker, {300, 60});
    sc.add(EnemyKind::Walker, {-300, 40});
    sc.step();
    EXPECT_TRUE(sc.combat.events.empty());
    ASSERT_EQ(sc.combat.enemies.size(), 1u);
    EXPECT_EQ(sc.combat.enemies[0].position.x, -300.0f);

    // A turret about to fire with 32 shots in flight: the shot vanishes without ShotFired.
    Scene full;
    full.combat.grace = 10.0f;
    Enemy &t = full.add(EnemyKind::Turret, {150, 0});
    t.state = EnemyState::Windup;
    t.action = zoomfray::combat::enemy::EnemyAction::Fire;
    // Shorter than one step, so the windup ends and the turret fires within this step.
    t.timer = 0.001f;
    for (std::uint32_t i = 0; i < 32; ++i) {
        // Still, far above the scene and with 5 s to live, so all 32 last through the step and
        // fill the list.
        full.combat.shots.push_back({100 + i, {0, -1000}, {0, 0}, 0.0f, 1.0f, 5.0f, 7});
    }
    full.step();
    EXPECT_TRUE(full.combat.events.empty());
    EXPECT_EQ(full.combat.shots.size(), 32u);
    // The turret goes on to recover as if it had fired and does not wait for room.
    EXPECT_EQ(full.combat.enemies[0].state, EnemyState::Recover);
    // With room for it, it enters play.
    full.combat.shots.pop_back();
    full.combat.enemies[0].state = EnemyState::Windup;
    full.combat.enemies[0].timer = 0.001f;
    full.step();
    EXPECT_EQ(full.tags(), (std::vector<std::uint8_t>{fired_tag}));
    // Shots draw identifiers from the same counter as enemies, so the newest shot holds the last
    // one given out.
    EXPECT_EQ(full.combat.shots.back().id, full.combat.next_id);
}

TEST(CombatStep, EnemiesRunInTheirOwnGravityFrame) {
    // Gravity toward +x: the floor is the wall face at x = 0 facing -x; a walker stands on it.
    Scene sc;
    sc.world.gravity_direction = {1, 0};
    sc.world.layers[0].objects = {object(GroundKind::Solid, {{0, -400}, {100, -400}, {100, 400}, {0, 400}})};
    sc.player.state.layer = 1; // not seen
    // Starts 5 off the wall face, so it first has to fall along +x to stand on it.
    sc.add(EnemyKind::Walker, {-5, 0});
    for (int i = 0; i < 60; ++i) {
        sc.step();
    }
    const Enemy &w = sc.combat.enemies[0];
    EXPECT_EQ(w.frame, Frame::against({256, 0}));
    EXPECT_NEAR(w.position.x, 0.0f, 1e-4f);
    EXPECT_GT(std::fabs(w.position.y), 10.0f); // it patrols along the wall
    EXPECT_TRUE(w.grounded);
}

TEST(CombatStep, ZeroGravityGivesTheIdentityFrameAndAMissingLayerNoGround) {
    // No gravity anywhere: no pull on a falling bolt, an enemy stays where it floats.
    Scene still;
    still.world.gravity_strength = 0.0f;
    Enemy &hopper = still.add(EnemyKind::Hopper, {200, -50});
    hopper.frame = Frame::against({0, 1});
    // 500 is the bolt's own pull. It has to do nothing here, as without gravity there is no
    // direction to pull in.
    still.combat.bolts.push_back({77, {-200, -50}, {30, 0}, 500.0f, 2.0f, 1.0f, 0});
    still.step();
    EXPECT_EQ(still.combat.enemies[0].frame, Frame::identity());
    EXPECT_EQ(still.combat.enemies[0].position, (Vector{200, -50}));
    EXPECT_EQ(still.combat.bolts[0].velocity, (Vector{30, 0}));

    // An enemy on a layer the world does not have falls through where layer 0 has its floor.
    Scene lost;
    Enemy &walker = lost.add(EnemyKind::Walker, {200, -1});
    walker.layer = 5;
    for (int i = 0; i < 30; ++i) {
        lost.step();
    }
    // Half a second of free fall at 256 covers about 32, well past the 10 asked for and through
    // the level where layer 0 has its floor.
    EXPECT_GT(lost.combat.enemies[0].position.y, 10.0f);
    EXPECT_FALSE(lost.combat.enemies[0].grounded);
}

} // namespace
