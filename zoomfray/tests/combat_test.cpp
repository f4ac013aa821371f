#include <zoomfray/combat/combat.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using zoomfray::combat::Combat;
using zoomfray::combat::CombatEvent;
using zoomfray::combat::CombatHud;
using zoomfray::combat::Vector;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::EnemyMarker;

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
    c.enemies[0].state = EnemyState::Down;
    EXPECT_FALSE(c.goal_open());
    c.enemies[2].state = EnemyState::Down;
    EXPECT_TRUE(c.goal_open());

    // One Walker is defeated and gone; the other is hurt; the bosses are worn down and have moved.
    c.enemies.erase(c.enemies.begin() + 1);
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
    EXPECT_EQ(c.defeated, 3u);
    EXPECT_EQ(c.best_combo, 6u);
    EXPECT_EQ(c.downs, 1u);
    EXPECT_EQ(c.bonus, 2.5f);

    ASSERT_EQ(c.enemies.size(), 3u);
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
    EXPECT_EQ(c.shake, 0.07f);
    ASSERT_EQ(c.events.size(), 4u);
    EXPECT_EQ(c.events[0], (CombatEvent{CombatEvent::Hit{0.7f, {1, 2}}}));
}

TEST(CombatRecord, HudReportsTheFirstStandingBoss) {
    Combat c = Combat::for_world(floor_world({marker(5, {0, 0}), marker(5, {10, 0})}), 4, infinity);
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

} // namespace
