// Level runs: making a run, its step (layers, hit-stop, combat events, the timer, lost lives, drifting,
// the goal, checkpoints and falls), respawns, layer switches and the camera's view size.
#include <zoomfray/run/run.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>
#include <zoomfray/input/script.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::animation::AnimationKey;
using zoomfray::combat::Combat;
using zoomfray::combat::CombatEvent;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::input::Action;
using zoomfray::input::Input;
// gtest's Test::LevelRun hides a plain LevelRun inside test bodies.
using LevelRun = zoomfray::run::Run;
using zoomfray::run::RunEvent;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::gravity::GravitySource;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
namespace script = zoomfray::input::script;

constexpr float dt = 1.0f / 60.0f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

GroundObject block(float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {GroundKind::Solid}};
}

// The Solid floor (-400, 0)–(400, 100) on layer 0, the spawn at (0, -1) and the goal far away.
World floor_world() {
    World world;
    world.layers = {GroundLayer{{block(-400, 0, 400, 100)}}};
    world.markers.spawn = Marker{{0, -1}, 0};
    world.markers.goal = Marker{{1000, -1000}, 0};
    return world;
}

LevelRun run_on(World world) {
    return LevelRun(std::move(world), Character({0, 0}, vellum::Shapes{}));
}

Input blank() {
    return Input{};
}

Input pressed(std::initializer_list<Action> actions) {
    script::HeldMask held = 0;
    for (const Action a : actions) {
        held = static_cast<script::HeldMask>(held | (1u << static_cast<unsigned>(a)));
    }
    return script::input_of(held, 0);
}

// Puts the run's character at rest at p, its ground contacts forgotten.
void place(LevelRun &run, Vector p) {
    Character &c = run.characters.front();
    c.reset_motion();
    c.state.movement.transform.position = p;
    c.face_gravity(run.world.gravity_at(p));
}

Vector position(const LevelRun &run) {
    return run.characters.front().state.movement.transform.position;
}

std::vector<std::uint8_t> tags(const LevelRun &run) {
    std::vector<std::uint8_t> out;
    for (const RunEvent &e : run.events) {
        out.push_back(e.tag());
    }
    return out;
}

constexpr std::uint8_t checkpoint_tag = 0, respawned_tag = 1, goal_tag = 2, hit_tag = 4, hurt_tag = 6,
                       boss_defeated_tag = 8, down_tag = 10, blocked_tag = 11, switched_tag = 12;

// Where the camera draws a world point, in view units.
Vector on_view(const LevelRun &run, Vector w) {
    const auto r = run.camera.rotor;
    return Vector{r.s * w.x - r.b * w.y, r.b * w.x + r.s * w.y} + run.camera.translation;
}

TEST(RunNew, PlacesTheCharacterAtRestOnTheSpawnWithoutEnemiesAndFramesIt) {
    World world = floor_world();
    world.markers.enemies = {{0, {{100, -1}, 0}}, {5, {{-100, -1}, 0}}};
    world.markers.spawn = Marker{{50, -1}, 0};
    Character character({300, -300}, vellum::Shapes{});
    character.state.layer = 3;
    character.state.movement.movement.velocity = {40, -90};
    const LevelRun run(world, std::move(character));

    EXPECT_TRUE(run.world.markers.enemies.empty());
    EXPECT_TRUE(run.combat.enemies.empty());
    EXPECT_TRUE(run.combat.goal_open());
    EXPECT_EQ(run.combat.hits, 4);
    EXPECT_EQ(run.combat.max_hits, 4);
    EXPECT_EQ(run.combat.fall_limit, run.course.fall_limit);
    ASSERT_EQ(run.characters.size(), 1u);
    const Character &c = run.characters.front();
    EXPECT_EQ(c.state.layer, 0);
    EXPECT_EQ(position(run), (Vector{50, -1}));
    EXPECT_EQ(c.state.movement.movement.velocity, (Vector{0, 0}));
    EXPECT_EQ(c.state.movement.transform.rotor, (quadrel::rotor::Rotor{1, 0}));
    EXPECT_EQ(run.respawn_at, (Marker{{50, -1}, 0}));
    EXPECT_EQ(run.timer, 0.0f);
    EXPECT_EQ(run.falls, 0u);
    EXPECT_FALSE(run.last_checkpoint);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.events.empty());
    // Framed at once: horizontally centred, a quarter of the view height above the bottom edge.
    const Vector seen = on_view(run, position(run));
    EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.25f, 1e-4f);
    EXPECT_NEAR(std::hypot(run.camera.rotor.s, run.camera.rotor.b), 1.0f / 192.0f, 1e-7f);

    // Under a sideways gravity the body stands against it, and the view rolls with it.
    World sideways = floor_world();
    sideways.gravity_direction = {1, 0};
    const LevelRun turned = run_on(sideways);
    EXPECT_EQ(turned.characters.front().state.movement.transform.rotor, (quadrel::rotor::Rotor{0, -1}));
    EXPECT_NEAR(zoomfray::camera::angle_of(turned.camera.rotor), std::acos(0.0f), 1e-5f);
}

TEST(RunEventOf, CarriesEachCombatEventsPayloadAndTellsBossesApart) {
    struct Case {
        CombatEvent combat;
        RunEvent run;
    };
    const Case cases[] = {
        {CombatEvent::Attack{7}, RunEvent::Attack{AnimationKey::Spike}},
        {CombatEvent::Hit{2.5f, {1, 2}}, RunEvent::Hit{2.5f, {1, 2}}},
        {CombatEvent::Blocked{{3, 4}}, RunEvent::Blocked{{3, 4}}},
        {CombatEvent::PlayerHurt{{5, 6}}, RunEvent::PlayerHurt{{5, 6}}},
        {CombatEvent::EnemyDefeated{EnemyKind::Shield, {7, 8}, 0.75f},
         RunEvent::EnemyDefeated{EnemyKind::Shield, 0.75f, {7, 8}}},
        {CombatEvent::EnemyDefeated{EnemyKind::Boss, {9, 10}, 3.0f}, RunEvent::BossDefeated{{9, 10}}},
        {CombatEvent::ShotFired{{11, 12}}, RunEvent::ShotFired{{11, 12}}},
        {CombatEvent::PlayerDown{}, RunEvent::PlayerDown{}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RunEvent::of(c.combat), c.run) << int(c.combat.tag());
    }
    // The numbers of the table.
    EXPECT_EQ(RunEvent(RunEvent::Checkpoint{}).tag(), 0);
    EXPECT_EQ(RunEvent(RunEvent::Attack{}).tag(), 3);
    EXPECT_EQ(RunEvent(RunEvent::BossDefeated{}).tag(), 8);
    EXPECT_EQ(RunEvent(RunEvent::LayerSwitched{}).tag(), 12);
}

TEST(RunStep, TheGoalFinishesTheRunAndStopsTheClockAndTheCharacter) {
    World world = floor_world();
    world.markers.goal = Marker{{0, -1}, 0};
    LevelRun run = run_on(world);
    run.step(pressed({Action::Right}), dt);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{goal_tag}));
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.timer, dt);
    const Vector at = position(run);
    for (int i = 0; i < 30; ++i) {
        run.step(pressed({Action::Right, Action::LayerBack, Action::Punch}), dt);
        EXPECT_TRUE(run.events.empty());
    }
    EXPECT_EQ(run.timer, dt);
    EXPECT_EQ(position(run), at);
    EXPECT_TRUE(run.finished);

    // On another layer the goal is not reached.
    world.markers.goal = Marker{{0, -1}, 1};
    LevelRun elsewhere = run_on(world);
    elsewhere.step(blank(), dt);
    EXPECT_FALSE(elsewhere.finished);
}

TEST(RunStep, ABossKeepsTheGoalShutWhileTheCheckpointStillCounts) {
    World world = floor_world();
    world.markers.goal = Marker{{0, -1}, 0};
    world.markers.checkpoints = {Marker{{0, -1}, 0}};
    LevelRun run = run_on(world);
    // A boss far above, on a layer of its own.
    World boss_world = world;
    boss_world.markers.enemies = {{5, {{0, -2000}, 3}}};
    run.combat = Combat::for_world(boss_world, 4, run.course.fall_limit);
    ASSERT_FALSE(run.combat.goal_open());

    run.step(blank(), dt);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{checkpoint_tag}));
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.last_checkpoint, 0u);

    // A bolt sitting on the boss's last hit point: the defeat opens the goal in the same step, and
    // its 3 s bonus, more than the time run, leaves the clock at 0.
    Enemy &boss = run.combat.enemies.front();
    boss.hp = 1;
    run.combat.bolts.push_back({90, boss.position + Vector{0, -20}, {0, 0}, 0.0f, 40.0f, 1.0f, 3});
    const float before = run.timer;
    run.step(blank(), dt);
    ASSERT_EQ(tags(run), (std::vector<std::uint8_t>{hit_tag, boss_defeated_tag, goal_tag}));
    EXPECT_EQ(run.combat.bonus, 3.0f);
    EXPECT_GT(before + dt, 0.0f);
    EXPECT_EQ(run.timer, 0.0f);
    EXPECT_TRUE(run.finished);
}

TEST(RunStep, ADefeatBonusComesOffTheClockAtOnce) {
    LevelRun run = run_on(floor_world());
    run.timer = 10.0f;
    run.combat.enemies.push_back(Enemy::make(EnemyKind::Boss, {200, -2000}, 3, ++run.combat.next_id));
    run.combat.enemies.back().hp = 1;
    run.combat.bolts.push_back({90, {200, -2020}, {0, 0}, 0.0f, 40.0f, 1.0f, 3});
    run.step(blank(), dt);
    EXPECT_EQ(run.timer, std::max(10.0f + dt - 3.0f, 0.0f));
}

TEST(RunStep, CheckpointsCountOnlyWhenLaterThanTheLastOneReached) {
    World world = floor_world();
    world.markers.checkpoints = {Marker{{-200, -1}, 0}, Marker{{0, -1}, 0}, Marker{{10, -1}, 0},
                                 Marker{{200, -1}, 0}, Marker{{250, -1}, 1}};
    LevelRun run = run_on(world);

    struct Visit {
        Vector at;
        bool event;
        std::size_t last;
    };
    const Visit visits[] = {
        {{0, -1}, true, 1},                            // checkpoints 1 and 2 both in range: the lower index
        {{0, -1}, false, 1},                           // touched again
        {{200, -1}, true, 3},                          // a later one
        {{-200, -1}, false, 3},                        // an earlier one after a later one
        {{10, -1}, false, 3},   {{250, -1}, false, 3}, // on another layer
    };
    for (const Visit &v : visits) {
        place(run, v.at);
        run.step(blank(), dt);
        EXPECT_EQ(tags(run),
                  v.event ? std::vector<std::uint8_t>{checkpoint_tag} : std::vector<std::uint8_t>{})
            << v.at.x;
        EXPECT_EQ(run.last_checkpoint, v.last) << v.at.x;
        EXPECT_EQ(run.respawn_at, world.markers.checkpoints[v.last]) << v.at.x;
    }

    // A fall beyond the limit counts and respawns at the last checkpoint reached.
    place(run, {-100, run.course.fall_limit + 1.0f});
    const float timer = run.timer;
    run.step(blank(), dt);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{respawned_tag}));
    EXPECT_EQ(run.falls, 1u);
    EXPECT_EQ(position(run), (Vector{200, -1}));
    EXPECT_EQ(run.timer, timer + dt);
    EXPECT_EQ(run.last_checkpoint, 3u);
}

TEST(RunStep, LosingTheLastHitAddsThreeSecondsAndRespawnsWithoutAFall) {
    LevelRun run = run_on(floor_world());
    place(run, {100, -1});
    run.combat.hits = 1;
    run.combat.grace = 0.0f;
    run.combat.shots.push_back({50, {100, -11}, {0, 0}, 0.0f, 4.0f, 2.0f, 0});
    run.step(blank(), dt);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{hurt_tag, down_tag, respawned_tag}));
    EXPECT_EQ(run.timer, dt + 3.0f);
    EXPECT_EQ(run.falls, 0u);
    EXPECT_EQ(position(run), (Vector{0, -1}));
    EXPECT_EQ(run.combat.hits, 4);
    EXPECT_EQ(run.combat.grace, 1.5f);
}

TEST(RunStep, StaggerBlanksTheCharactersInputAndHitStopSlowsItsStep) {
    struct Case {
        float stagger;
        float shake;
    };
    std::vector<Vector> velocities;
    for (const Case c : {Case{0, 0}, Case{0.5f, 0}, Case{0, 0.5f}}) {
        LevelRun run = run_on(floor_world());
        for (int i = 0; i < 30; ++i) {
            run.step(blank(), dt); // settle on the floor
        }
        run.combat.stagger = c.stagger;
        run.combat.shake = c.shake;
        run.step(pressed({Action::Right}), dt);
        velocities.push_back(run.characters.front().state.movement.movement.velocity);
    }
    EXPECT_GT(velocities[0].x, 0.5f); // runs right
    EXPECT_EQ(velocities[1].x, 0.0f); // a blank input
    EXPECT_GT(velocities[2].x, 0.0f);
    EXPECT_NEAR(velocities[2].x, velocities[0].x * 0.05f, velocities[0].x * 0.01f);
}

// Gravity strength 0 and one source 20000 below the origin, whose return pull draws bodies down.
World drifting_world(bool floor) {
    World world = floor_world();
    if (floor) {
        // Wide: a hard landing carries the body far along the floor.
        world.layers[0].objects = {block(-400, 0, 20000, 100)};
    } else {
        world.layers.clear();
    }
    world.gravity_strength = 0.0f;
    // A source without reach or core pulls nothing; it only shows that its NaN term is skipped.
    world.gravity_sources = {GravitySource{{0, 0}, 0.0f, 0.0f, nan},
                             GravitySource{{0, 20000}, 10.0f, 512.0f, 100.0f}};
    return world;
}

TEST(RunStep, DriftingFarFromEverySourceRespawnsAfterThreeSecondsAndGroundRestartsTheCount) {
    // No ground: the respawn comes in the step where the adrift time reaches 3 s, with no fall.
    LevelRun run = run_on(drifting_world(false));
    float adrift = 0.0f;
    int steps = 0;
    while (adrift < 3.0f) {
        adrift += dt;
        ++steps;
        run.step(blank(), dt);
        if (adrift < 3.0f) {
            ASSERT_TRUE(run.events.empty()) << steps;
            ASSERT_EQ(run.adrift, adrift) << steps;
        }
    }
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{respawned_tag}));
    EXPECT_EQ(run.adrift, 0.0f);
    EXPECT_EQ(run.falls, 0u);
    EXPECT_EQ(position(run), (Vector{0, -1}));
    // The fall limit plays no part: far past it the body only drifts.
    place(run, {0, run.course.fall_limit + 500.0f});
    run.step(blank(), dt);
    EXPECT_TRUE(run.events.empty());
    EXPECT_EQ(run.adrift, dt);

    // With a floor: a drop of about 2.7 s lands before the 3 s are up, and standing keeps it at 0.
    LevelRun landing = run_on(drifting_world(true));
    place(landing, {0, -900});
    float most = 0.0f;
    for (int i = 0; i < 300; ++i) {
        landing.step(blank(), dt);
        ASSERT_TRUE(landing.events.empty()) << i;
        most = std::max(most, landing.adrift);
    }
    EXPECT_GT(most, 2.0f);
    EXPECT_EQ(landing.adrift, 0.0f);
    EXPECT_EQ(landing.falls, 0u);
}

TEST(RunLayers, SwitchesMoveOneLayerAndRefusalsAreReported) {
    World world = floor_world();
    world.layers.push_back(GroundLayer{{block(-400, 0, 400, 100)}});
    LevelRun run = run_on(world);

    run.step(pressed({Action::LayerBack}), dt);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{switched_tag}));
    EXPECT_EQ(run.events.front(), RunEvent(RunEvent::LayerSwitched{1}));
    EXPECT_EQ(run.active_layer(), 1);
    EXPECT_FLOAT_EQ(run.switched_flash, 0.35f);
    run.step(blank(), dt);
    EXPECT_FLOAT_EQ(run.switched_flash, 0.35f - dt);

    // Back from the last layer: nothing tried, nothing reported.
    run.switch_layer(true);
    EXPECT_TRUE(run.events.empty());
    EXPECT_EQ(run.active_layer(), 1);

    // Front into a layer where a block fills the body's place: refused.
    run.world.layers[0].objects.push_back(block(-50, -200, 50, -0.5f));
    run.switch_layer(false);
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{blocked_tag}));
    EXPECT_EQ(run.active_layer(), 1);
    run.world.layers[0].objects.pop_back();

    // Both in one step: back (nothing left behind) then front.
    run.step(pressed({Action::LayerBack, Action::LayerFront}), dt);
    EXPECT_EQ(run.events, (std::vector<RunEvent>{RunEvent::LayerSwitched{0}}));
    EXPECT_EQ(run.active_layer(), 0);

    // Front from layer 0 and anything in a world without layers: no event.
    run.events.clear();
    run.switch_layer(false);
    EXPECT_TRUE(run.events.empty());
    World bare = floor_world();
    bare.layers.clear();
    LevelRun none = run_on(bare);
    none.step(pressed({Action::LayerBack, Action::LayerFront}), dt);
    EXPECT_TRUE(none.events.empty());
    EXPECT_EQ(none.switched_flash, 0.0f);
}

TEST(RunRespawn, PutsTheCharacterBackAtRestAndKeepsTheTally) {
    LevelRun run = run_on(floor_world());
    run.respawn_at = Marker{{-150, -1}, 0};
    run.timer = 12.0f;
    run.falls = 2;
    run.last_checkpoint = 4;
    run.combat.hits = 1;
    place(run, {300, -400});
    run.characters.front().state.movement.movement.velocity = {500, 500};
    run.respawn();
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{respawned_tag}));
    EXPECT_EQ(position(run), (Vector{-150, -1}));
    EXPECT_EQ(run.characters.front().state.movement.movement.velocity, (Vector{0, 0}));
    EXPECT_EQ(run.combat.hits, 4);
    EXPECT_EQ(run.timer, 12.0f);
    EXPECT_EQ(run.falls, 2u);
    EXPECT_EQ(run.last_checkpoint, 4u);
    // The camera snapped onto the new place.
    const Vector seen = on_view(run, position(run));
    EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.25f, 1e-4f);
}

TEST(RunViewSize, TheCameraSnapsOnlyWhenTheViewsShapeChanges) {
    struct Case {
        Vector view;
        float height; // the camera's height after the call
        bool snapped;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, false},
        {{1280, 720.05f}, 1.0f, false}, // within 1e-4
        {{720, 1280}, 1280.0f / 720.0f, true},
        {{1280, nan}, 1.0f, false}, // a height that is not a number changes nothing
        {{0, 0}, 0.0f, true},
    };
    for (const Case &c : cases) {
        LevelRun run = run_on(floor_world());
        run.camera.translation += Vector{0.5f, 0.5f}; // off the character, to see a snap
        const Vector moved = run.camera.translation;
        run.set_view_size(c.view);
        EXPECT_EQ(run.camera.height, c.height) << c.view.x << "x" << c.view.y;
        if (c.snapped) {
            EXPECT_NE(run.camera.translation, moved) << c.view.x << "x" << c.view.y;
        } else {
            EXPECT_EQ(run.camera.translation, moved) << c.view.x << "x" << c.view.y;
        }
    }
    LevelRun tall = run_on(floor_world());
    tall.set_view_size({720, 1280});
    const Vector seen = on_view(tall, position(tall));
    EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.25f * 1280.0f / 720.0f, 1e-4f);
}

TEST(RunStep, WithoutACharacterOnlyTheClockAndTheCameraRun) {
    LevelRun run = run_on(floor_world());
    run.characters.clear();
    run.adrift = 1.0f;
    run.step(pressed({Action::LayerBack}), dt);
    EXPECT_TRUE(run.events.empty());
    EXPECT_EQ(run.adrift, 0.0f);
    EXPECT_EQ(run.timer, dt);
    EXPECT_EQ(run.active_layer(), 0);
    run.respawn();
    run.snap_camera();
    EXPECT_EQ(tags(run), (std::vector<std::uint8_t>{respawned_tag}));
}

} // namespace
