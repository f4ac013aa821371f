#include <zoomfray/combat/enemy.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include <zoomfray/combat/attack_table.hpp>

namespace {

using zoomfray::combat::enemy::BossPattern;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyAction;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;
using zoomfray::combat::enemy::HitResult;
using zoomfray::combat::enemy::Shot;
using zoomfray::combat::enemy::Vector;
using zoomfray::combat::frame::Frame;
using zoomfray::combat::terrain::Field;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace attacks = zoomfray::versus::battle::attacks;

constexpr float g = 256.0f;
constexpr float dt = 1.0f / 60.0f;

GroundObject object(GroundKind kind, std::initializer_list<Vector> points) {
    GroundObject o;
    o.points = points;
    o.options.kind = kind;
    return o;
}

// A Solid box whose top is a floor at y = top from x0 to x1.
GroundObject floor_box(float x0, float x1, float top = 0.0f) {
    return object(GroundKind::Solid, {{x0, top}, {x1, top}, {x1, top + 100.0f}, {x0, top + 100.0f}});
}

struct Ground {
    std::vector<GroundObject> objects;
    Field field() const { return {objects, Frame::identity()}; }
};

Enemy at(EnemyKind kind, Vector position) {
    return Enemy::make(kind, position, 0, 1);
}

// Runs the behaviour n times with the player (if any) at a fixed point; returns every shot.
std::vector<Shot> run(Enemy &e, const Ground &ground, int n, std::optional<Vector> player = std::nullopt,
                      float t = dt) {
    std::vector<Shot> shots;
    for (int i = 0; i < n; ++i) {
        e.behave(ground.field(), g, player, t, shots);
    }
    return shots;
}

TEST(CombatEnemyPhysics, LandsFollowsSlopesAndMeetsWalls) {
    const Ground flat{{floor_box(-200, 200)}};
    // Falling onto the floor from 2 above: snapped onto it, grounded, at rest.
    Enemy e = at(EnemyKind::Walker, {0, -2});
    e.velocity = {0, 300};
    e.physics(flat.field(), g, dt);
    EXPECT_EQ(e.position.y, 0.0f);
    EXPECT_EQ(e.velocity.y, 0.0f);
    EXPECT_TRUE(e.grounded);

    // Ground falling away by 3 over 10: a grounded walker follows it, an airborne one only falls.
    const Ground slope{{object(GroundKind::Open, {{-100, 0}, {0, 0}, {10, 3}, {100, 3}})}};
    for (const bool grounded : {true, false}) {
        Enemy w = at(EnemyKind::Walker, {0, 0});
        w.grounded = grounded;
        w.velocity = {600, 0}; // 10 px in one step
        w.physics(slope.field(), g, dt);
        EXPECT_FLOAT_EQ(w.position.x, 10.0f) << grounded;
        if (grounded) {
            EXPECT_NEAR(w.position.y, 3.0f, 1e-5f);
            EXPECT_TRUE(w.grounded);
        } else {
            EXPECT_LT(w.position.y, 3.0f);
            EXPECT_FALSE(w.grounded);
        }
    }

    // An edge steeper than 2 in 1 is never stood on.
    const Ground steep{{object(GroundKind::Open, {{-10, -30}, {10, 30}})}};
    Enemy f = at(EnemyKind::Walker, {0, -2});
    f.velocity = {0, 300};
    f.physics(steep.field(), g, dt);
    EXPECT_FALSE(f.grounded);
    EXPECT_GT(f.position.y, 0.0f);

    // A wall ahead (the leading point half a width ahead) stops the horizontal move.
    const Ground wall{
        {floor_box(-200, 200), object(GroundKind::Solid, {{14, -50}, {30, -50}, {30, 0}, {14, 0}})}};
    Enemy b = at(EnemyKind::Walker, {0, 0});
    b.grounded = true;
    b.velocity = {300, 0}; // 5 px: the leading point reaches 15, inside the wall
    b.physics(wall.field(), g, dt);
    EXPECT_EQ(b.position.x, 0.0f);
    EXPECT_EQ(b.velocity.x, 0.0f);
    b.velocity = {-300, 0}; // away from it
    b.physics(wall.field(), g, dt);
    EXPECT_FLOAT_EQ(b.position.x, -5.0f);

    // Rising into a ceiling stops the rise.
    const Ground ceiling{{object(GroundKind::Open, {{-50, -20}, {50, -20}})}};
    Enemy r = at(EnemyKind::Walker, {0, 0}); // head at -18
    r.velocity = {0, -300};
    r.physics(ceiling.field(), g, dt);
    EXPECT_EQ(r.position.y, 0.0f);
    EXPECT_EQ(r.velocity.y, 0.0f);
}

TEST(CombatEnemyPhysics, AheadBlockedByWallsSolidsAndDrops) {
    struct Case {
        std::string name;
        Ground ground;
        float vx;
        bool grounded;
        bool blocked;
    };
    const GroundObject post = object(GroundKind::Open, {{8, -30}, {8, 0}}); // crossed at mid height
    const std::vector<Case> cases{
        {"open floor", {{floor_box(-100, 100)}}, 40, true, false},
        {"line across the probe", {{floor_box(-100, 100), post}}, 40, true, true},
        {"line behind, walking away", {{floor_box(-100, 100), post}}, -40, true, false},
        {"inside a solid", {{floor_box(-100, 100, -50)}}, -1, false, true},
        {"drop ahead while grounded", {{floor_box(-100, 5)}}, 40, true, true},
        {"drop ahead in the air", {{floor_box(-100, 5)}}, 40, false, false},
        {"a step down of 12 is no drop", {{floor_box(-100, 5), floor_box(5, 100, 12)}}, 40, true, false},
        {"a step down of 13 is", {{floor_box(-100, 5), floor_box(5, 100, 13)}}, 40, true, true},
    };
    for (const Case &c : cases) {
        Enemy e = at(EnemyKind::Walker, {0, 0});
        e.velocity.x = c.vx;
        e.grounded = c.grounded;
        EXPECT_EQ(e.ahead_blocked(c.ground.field()), c.blocked) << c.name;
    }
}

TEST(CombatEnemyHits, ShieldBlocksOrdinaryBlowsFromTheFrontOnly) {
    for (std::uint8_t key = 0; key < attacks::count; ++key) {
        const bool blockable =
            key == attacks::punch || key == attacks::kick || key == attacks::cross || key == attacks::special;
        // facing true faces negative x, so an attack travelling toward positive x (side 0) meets its face.
        Enemy front = at(EnemyKind::Shield, {0, 0});
        EXPECT_EQ(front.take_hit(key, 0), blockable ? HitResult::Blocked : HitResult::Damaged) << int(key);
        EXPECT_EQ(front.flash, 0.15f);
        EXPECT_EQ(front.hp,
                  blockable ? 4 : 4 - (key == 2 || key == 6 || key == 7 || key == 9 || key == 11 ? 2 : 1))
            << int(key);

        Enemy back = at(EnemyKind::Shield, {0, 0});
        EXPECT_EQ(back.take_hit(key, 1), HitResult::Damaged) << int(key);

        Enemy hurt = at(EnemyKind::Shield, {0, 0});
        hurt.state = EnemyState::Hurt;
        EXPECT_EQ(hurt.take_hit(key, 0), HitResult::Damaged) << int(key);
    }
}

TEST(CombatEnemyHits, DamageKnockBackAndHurtTimeByKind) {
    // A launcher takes both of a Walker's hit points: down for 0.5 s, thrown at half the launch.
    Enemy w = at(EnemyKind::Walker, {0, 0});
    w.grounded = true;
    EXPECT_EQ(w.take_hit(attacks::launcher, 1), HitResult::Defeated);
    EXPECT_EQ(w.state, EnemyState::Down);
    EXPECT_EQ(w.timer, 0.5f);
    EXPECT_EQ(w.hp, 0);
    EXPECT_FLOAT_EQ(w.velocity.x, -15.0f); // 30 back along negative x
    EXPECT_FLOAT_EQ(w.velocity.y, -130.0f);
    EXPECT_EQ(w.take_hit(attacks::punch, 0), HitResult::Missed);

    struct Case {
        EnemyKind kind;
        float q;
    };
    for (const Case c : {Case{EnemyKind::Walker, 1.0f}, Case{EnemyKind::Shield, 0.4f},
                         Case{EnemyKind::Boss, 0.15f}, Case{EnemyKind::Turret, 0.0f}}) {
        Enemy e = at(c.kind, {0, 0});
        e.grounded = true;
        e.velocity = {7, 7};
        // A kick from behind a Shield (side 1) so that it is not blocked.
        EXPECT_EQ(e.take_hit(attacks::kick, 1), HitResult::Damaged);
        EXPECT_EQ(e.state, EnemyState::Hurt);
        EXPECT_FLOAT_EQ(e.timer, 0.3f * std::fmax(c.q, 0.5f));
        if (c.kind == EnemyKind::Turret) {
            EXPECT_EQ(e.velocity, (Vector{7, 7})); // no knock-back at all
            EXPECT_TRUE(e.grounded);
        } else {
            EXPECT_FLOAT_EQ(e.velocity.x, -150.0f * c.q);
            EXPECT_FLOAT_EQ(e.velocity.y, -70.0f * c.q);
            EXPECT_FALSE(e.grounded); // the knock-back points up
        }
    }

    // A spike's knock-back points down: the enemy stays grounded.
    Enemy s = at(EnemyKind::Boss, {0, 0});
    s.grounded = true;
    EXPECT_EQ(s.take_hit(attacks::spike, 0), HitResult::Damaged);
    EXPECT_TRUE(s.grounded);

    // A boss in its attack keeps attacking.
    Enemy b = at(EnemyKind::Boss, {0, 0});
    b.state = EnemyState::Attack;
    b.timer = 0.7f;
    EXPECT_EQ(b.take_hit(attacks::finisher, 0), HitResult::Damaged);
    EXPECT_EQ(b.state, EnemyState::Attack);
    EXPECT_EQ(b.timer, 0.7f);
    EXPECT_EQ(b.hp, 14);
}

TEST(CombatEnemyBehaviour, WalkerTurnsAtLedgesAndWalksOnBelowAfterAFall) {
    // An upper platform from -60 to 60 over a long lower floor.
    const Ground ground{{object(GroundKind::Open, {{-60, 0}, {60, 0}}), floor_box(-400, 400, 100)}};
    Enemy w = at(EnemyKind::Walker, {0, 0});
    float lo = 0.0f;
    float hi = 0.0f;
    int turns = 0;
    bool facing = w.facing;
    for (int i = 0; i < 600; ++i) {
        run(w, ground, 1);
        lo = std::fmin(lo, w.position.x);
        hi = std::fmax(hi, w.position.x);
        turns += w.facing != facing;
        facing = w.facing;
    }
    EXPECT_EQ(w.position.y, 0.0f);
    EXPECT_GE(turns, 3);
    EXPECT_GT(lo, -60.0f);
    EXPECT_LT(hi, 60.0f);
    EXPECT_LT(lo, -40.0f);
    EXPECT_GT(hi, 40.0f);

    // Knocked off the platform it falls, lands below and patrols there.
    w.position = {55, 0};
    w.take_hit(attacks::kick, 0);
    run(w, ground, 180);
    EXPECT_EQ(w.state, EnemyState::Idle);
    EXPECT_EQ(w.position.y, 100.0f);
    const float x = w.position.x;
    run(w, ground, 30);
    EXPECT_NEAR(std::fabs(w.position.x - x), 20.0f, 0.01f); // half a second at 40
}

TEST(CombatEnemyBehaviour, HopperWaitsInTheAirAndLeapsBlind) {
    const Ground ground{{floor_box(-400, 400)}};
    Enemy h = at(EnemyKind::Hopper, {0, -40}); // in the air above the floor
    const Vector player{-100, -8};
    run(h, ground, 1, player);
    EXPECT_EQ(h.state, EnemyState::Idle);
    for (int i = 0; i < 120 && h.state == EnemyState::Idle; ++i) {
        run(h, ground, 1, player);
    }
    ASSERT_EQ(h.state, EnemyState::Windup);
    EXPECT_EQ(h.position.y, 0.0f);
    EXPECT_TRUE(h.facing);
    EXPECT_EQ(h.timer, 0.35f);
    EXPECT_EQ(h.action, EnemyAction::Leap);

    // The player leaves the layer during the windup: the leap goes 60 ahead along positive x.
    for (int i = 0; i < 60 && h.state == EnemyState::Windup; ++i) {
        run(h, ground, 1);
    }
    ASSERT_EQ(h.state, EnemyState::Attack);
    const float a = 340.0f / g;
    EXPECT_FLOAT_EQ(h.velocity.x, 60.0f / a);
    EXPECT_FLOAT_EQ(h.velocity.y, -170.0f);
    EXPECT_FLOAT_EQ(h.timer, a);
    // It stays in the attack until it lands, then recovers for 0.8 s.
    int steps = 0;
    while (h.state == EnemyState::Attack && steps < 400) {
        run(h, ground, 1);
        ++steps;
    }
    EXPECT_GT(steps, 60); // longer than a = 1.33 s
    EXPECT_EQ(h.state, EnemyState::Recover);
    EXPECT_EQ(h.timer, 0.8f);
    EXPECT_EQ(h.velocity.x, 0.0f);
    EXPECT_NEAR(h.position.x, 60.0f, 1.5f); // 60/a for the 2 × 170 / g = a seconds of the jump
}

TEST(CombatEnemyBehaviour, FlyerDivesAtTheSeenPlayerOrWhereItSawThemThenDriftsHome) {
    const Ground ground{{floor_box(-400, 400, 200)}};
    for (const bool still_seen : {true, false}) {
        Enemy f = at(EnemyKind::Flyer, {0, 0});
        const Vector first{40, 100};
        const Vector later{-60, 100};
        run(f, ground, 1, first);
        ASSERT_EQ(f.state, EnemyState::Windup) << still_seen;
        EXPECT_EQ(f.target, first);
        EXPECT_EQ(f.timer, 0.45f);
        EXPECT_FALSE(f.facing);
        while (f.state == EnemyState::Windup) {
            run(f, ground, 1, still_seen ? std::optional<Vector>(later) : std::nullopt);
        }
        ASSERT_EQ(f.state, EnemyState::Attack);
        EXPECT_EQ(f.timer, 0.7f);
        const Vector aim = (still_seen ? later : first) - (f.position - Vector{0, 7});
        const float n = std::sqrt(aim.x * aim.x + aim.y * aim.y);
        EXPECT_NEAR(f.velocity.x, aim.x / n * 190.0f, 1e-3f) << still_seen;
        EXPECT_NEAR(f.velocity.y, aim.y / n * 190.0f, 1e-3f) << still_seen;
        // The dive ends after 0.7 s (no floor within reach), then the flyer drifts back home.
        int steps = 0;
        while (f.state == EnemyState::Attack && steps < 100) {
            run(f, ground, 1);
            ++steps;
        }
        EXPECT_GE(steps, 42);
        EXPECT_LE(steps, 43);
        EXPECT_EQ(f.state, EnemyState::Recover);
        EXPECT_EQ(f.timer, 1.2f);
        EXPECT_GT(f.position.y, 100.0f);
        run(f, ground, 200);
        EXPECT_EQ(f.state, EnemyState::Idle);
        EXPECT_NEAR(f.position.x, 0.0f, 1.0f);
        EXPECT_NEAR(f.position.y, 0.0f, 1.0f);
    }
    // A player above the flyer is never noticed.
    Enemy f = at(EnemyKind::Flyer, {0, 0});
    run(f, ground, 30, Vector{10, -20});
    EXPECT_EQ(f.state, EnemyState::Idle);
}

TEST(CombatEnemyBehaviour, TurretStandsFiresStraightAndFallsOnlyWhenDefeated) {
    const Ground none;
    Enemy t = at(EnemyKind::Turret, {0, 0}); // nothing below it
    const Vector player{-200, -10};
    std::vector<Shot> shots = run(t, none, 1, player);
    EXPECT_EQ(t.state, EnemyState::Windup);
    EXPECT_EQ(t.take_hit(attacks::punch, 0), HitResult::Damaged);
    shots = run(t, none, 100, player);
    EXPECT_EQ(t.position, (Vector{0, 0}));
    EXPECT_EQ(t.velocity, (Vector{0, 0}));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].position.x, -10.0f);
    EXPECT_FLOAT_EQ(shots[0].position.y, -13.2f);
    EXPECT_EQ(shots[0].velocity, (Vector{-130, 0}));
    EXPECT_EQ(shots[0].fall, 0.0f);
    EXPECT_EQ(shots[0].radius, 4.0f);
    EXPECT_EQ(shots[0].life, 3.0f);

    EXPECT_EQ(t.take_hit(attacks::punch, 0), HitResult::Defeated);
    run(t, none, 10);
    EXPECT_NEAR(t.position.x, 45.0f * 10.0f * dt, 1e-3f); // thrown at half the punch's launch
    EXPECT_LT(t.timer, 0.5f);
}

TEST(CombatEnemyBehaviour, ShieldChargesOnlyWhenAlreadyFacingThePlayer) {
    const Ground ground{{floor_box(-400, 400)}};
    Enemy s = at(EnemyKind::Shield, {0, 0}); // faces negative x
    run(s, ground, 1);
    s.facing = true;
    run(s, ground, 1, Vector{100, -15}); // behind it: it patrols on
    EXPECT_EQ(s.state, EnemyState::Idle);
    EXPECT_LT(s.velocity.x, 0.0f);
    run(s, ground, 1, Vector{s.position.x - 100, -15});
    ASSERT_EQ(s.state, EnemyState::Windup);
    EXPECT_EQ(s.velocity.x, 0.0f);
    EXPECT_EQ(s.timer, 0.6f);
    while (s.state == EnemyState::Windup) {
        run(s, ground, 1);
    }
    EXPECT_EQ(s.velocity.x, -150.0f);
    EXPECT_EQ(s.timer, 0.55f);
    const float x = s.position.x;
    run(s, ground, 20);
    EXPECT_EQ(s.state, EnemyState::Attack);
    EXPECT_NEAR(s.position.x, x - 50.0f, 0.01f); // no slowing down
}

TEST(CombatEnemyBehaviour, BossTimesByHealthAndCyclesItsPatterns) {
    const Ground ground{{floor_box(-2000, 2000)}};
    struct Case {
        std::uint8_t hp;
        float windup;
        float recovery;
    };
    for (const Case c : {Case{8, 0.49f, 0.98f}, Case{9, 0.7f, 1.4f}}) {
        Enemy b = at(EnemyKind::Boss, {0, 0});
        b.hp = c.hp;
        std::vector<BossPattern> patterns;
        std::vector<std::size_t> shot_counts;
        for (int round = 0; round < 4; ++round) {
            int guard = 0;
            while (b.state != EnemyState::Windup && guard++ < 600) {
                run(b, ground, 1, Vector{b.position.x - 150, -16});
            }
            ASSERT_EQ(b.state, EnemyState::Windup) << int(c.hp);
            EXPECT_EQ(b.timer, c.windup) << int(c.hp);
            EXPECT_TRUE(b.facing);
            patterns.push_back(b.pattern);
            std::vector<Shot> shots;
            bool struck = false;
            guard = 0;
            while (b.state != EnemyState::Recover && guard++ < 600) {
                const auto more = run(b, ground, 1, Vector{b.position.x - 150, -16});
                shots.insert(shots.end(), more.begin(), more.end());
                if (b.state == EnemyState::Attack && !struck) {
                    struck = true;
                    // A hit during the attack does not interrupt it (hp kept to stay on the same side of
                    // half).
                    const std::uint8_t hp = b.hp;
                    EXPECT_EQ(b.take_hit(attacks::punch, 0), HitResult::Damaged);
                    b.hp = hp;
                    EXPECT_EQ(b.state, EnemyState::Attack);
                }
            }
            ASSERT_EQ(b.state, EnemyState::Recover);
            EXPECT_EQ(b.timer, c.recovery) << int(c.hp);
            EXPECT_EQ(b.attacks, static_cast<std::uint64_t>(round + 1));
            shot_counts.push_back(shots.size());
        }
        EXPECT_EQ(patterns, (std::vector<BossPattern>{BossPattern::Rush, BossPattern::Slam,
                                                      BossPattern::Volley, BossPattern::Rush}));
        // The slam lands with two shockwaves, the volley throws three.
        EXPECT_EQ(shot_counts, (std::vector<std::size_t>{0, 2, 3, 0}));
    }
}

} // namespace
