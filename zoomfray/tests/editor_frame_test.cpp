// The level editor's frame step (outside changes, the play toggle, layer actions, the play test, the
// pointer and dragging) and its view.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <thread>
#include <vector>

#include <keepsake/files.hpp>
#include <testkit/canvas.hpp>
#include <testkit/paths.hpp>
#include <testkit/recording.hpp>

#include "editor_fixture.hpp"
#include "scene_fixture.hpp"

namespace {

using namespace editor_test;
using zoomfray::input::Action;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::markers::EnemyMarker;
using zoomfray::world::markers::Marker;

constexpr float dt = 1.0f / 60.0f;
constexpr float view_min = 720.0f;

zoomfray::input::Input pressing(std::initializer_list<Action> actions = {}) {
    zoomfray::input::Input input;
    for (const Action action : actions) {
        input[action].pressed = true;
        input[action].held = true;
    }
    return input;
}

GroundObject block(float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {GroundKind::Solid}};
}

// A floor on each of two layers, the spawn on layer 1 and one walker at (300, -1) on layer 0.
World floor_world() {
    World world;
    world.layers = {GroundLayer{{block(-400, 0, 400, 100)}}, GroundLayer{{block(-400, 0, 400, 100)}}};
    world.markers.spawn = Marker{{0, -1}, 1};
    world.markers.goal = Marker{{1000, -1000}, 0};
    world.markers.enemies = {EnemyMarker{0, Marker{{300, -1}, 0}}};
    return world;
}

struct EditorFrame : EditorFixture {
    void step(const zoomfray::input::Input &input = pressing()) { editor->update(input, dt, view_min); }
    Vector position(std::size_t i = 0) const {
        return editor->characters[i].state.movement.transform.position;
    }
    void place(std::size_t i, Vector at, std::uint8_t layer = 0) {
        auto &c = editor->characters[i];
        c.state.layer = layer;
        c.state.movement.transform.position = at;
        c.reset_motion();
    }
};

TEST_F(EditorFrame, ThePlayToggleTwiceStartsAFreshCombatAndComesBackWhereTheCharactersStand) {
    make(WorldDocument(floor_world()));
    place(0, {0, -200}); // in the air: the play test lets it fall
    editor->combat.enemies.clear();
    editor->combat.defeated = 3;

    step(pressing({Action::Pause}));
    EXPECT_FALSE(editor->editing());
    EXPECT_EQ(editor->combat.enemies.size(), 1u); // built again from the world's marker
    EXPECT_EQ(editor->combat.defeated, 0u);
    const Vector fallen = position();
    EXPECT_GT(fallen.y, -200.0f);

    step(pressing({Action::Pause}));
    EXPECT_TRUE(editor->editing());
    step();
    step();
    EXPECT_EQ(position(), fallen); // editing moves nobody
}

TEST_F(EditorFrame, TheCombatStepsOnlyWithCharacters) {
    for (const std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        make(WorldDocument(floor_world()), count);
        if (count > 0) {
            place(0, {0, -1});
        }
        step(pressing({Action::Pause}));
        step();
        ASSERT_EQ(editor->combat.enemies.size(), 1u);
        EXPECT_EQ(editor->combat.enemies[0].age > 0.0f, count > 0);
    }
}

TEST_F(EditorFrame, LayerActionsMoveThePlayTestCharactersOrTheEditedLayer) {
    World world;
    world.layers.resize(3); // empty layers: every body fits
    make(WorldDocument(world), 2);
    place(0, {0, -300}, 0);
    place(1, {0, -300}, 255);

    // Editing: the actions pick the layer, adding one past the last.
    step(pressing({Action::LayerBack}));
    EXPECT_EQ(editor->layer, 1u);
    step(pressing({Action::LayerFront}));
    step(pressing({Action::LayerFront}));
    EXPECT_EQ(editor->layer, 0u);
    ASSERT_EQ(editor->document.value().layers.size(), 3u);

    // Play test: front from layer 0 and back from 255 stay; the editor follows the last that moved.
    editor->set_editing(false);
    editor->points.selection = {{0, 0}};
    step(pressing({Action::LayerFront}));
    EXPECT_EQ(editor->characters[0].state.layer, 0);
    EXPECT_EQ(editor->characters[1].state.layer, 255); // the world has no layer 254
    EXPECT_EQ(editor->layer, 0u);
    EXPECT_TRUE(editor->points.selection); // nobody moved

    step(pressing({Action::LayerBack}));
    EXPECT_EQ(editor->characters[0].state.layer, 1);
    EXPECT_EQ(editor->characters[1].state.layer, 255);
    EXPECT_EQ(editor->layer, 1u);
    EXPECT_FALSE(editor->points.selection);
    EXPECT_EQ(editor->document.value().layers.size(), 3u);
}

TEST_F(EditorFrame, HitStopSlowsTheCharactersButNotTheCombat) {
    struct Case {
        float shake;
        float stagger;
    };
    std::vector<Vector> velocities;
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
        make(WorldDocument(floor_world()));
        place(0, {0, -1});
        editor->set_editing(false);
        for (int i = 0; i < 30; ++i) {
            step(); // settle on the floor
        }
        editor->combat.shake = c.shake;
        editor->combat.stagger = c.stagger;
        step(pressing({Action::Right}));
        velocities.push_back(editor->characters[0].state.movement.movement.velocity);
        if (c.shake > 0.0f) {
            EXPECT_FLOAT_EQ(editor->combat.shake, 1.0f - dt); // the combat's own clock at full speed
        }
    }
    EXPECT_GT(velocities[0].x, 0.5f);
    EXPECT_NEAR(velocities[1].x, velocities[0].x * 0.05f, velocities[0].x * 0.01f);
    EXPECT_EQ(velocities[2].x, 0.0f); // staggered: a blank input
}

TEST_F(EditorFrame, PlayerDownPutsEveryCharacterOnTheSpawnAndSnapsTheCamera) {
    make(WorldDocument(floor_world()), 2);
    place(0, {100, -1});
    place(1, {-150, -1});
    editor->set_editing(false);
    editor->combat.hits = 1;
    editor->combat.grace = 0.0f;
    editor->combat.shots.push_back({50, {100, -11}, {0, 0}, 0.0f, 4.0f, 2.0f, 0});
    step();

    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(position(i), (Vector{0, -1})) << i;
        EXPECT_EQ(editor->characters[i].state.layer, 1) << i;
    }
    EXPECT_EQ(editor->combat.hits, 4);
    EXPECT_EQ(editor->combat.downs, 1u);

    zoomfray::camera::Camera snapped = editor->camera;
    snapped.snap(zoomfray::camera::framing(editor->characters),
                 editor->document.value().gravity_at(position()), editor->layer, 0.5f);
    EXPECT_NEAR(editor->camera.translation.x, snapped.translation.x, 1e-6f);
    EXPECT_NEAR(editor->camera.translation.y, snapped.translation.y, 1e-6f);
    EXPECT_NEAR(editor->camera.rotor.s, snapped.rotor.s, 1e-9f);
    EXPECT_NEAR(editor->camera.rotor.b, snapped.rotor.b, 1e-9f);
}

TEST_F(EditorFrame, ThePointerGivesTheWorldPointAndDragsOnlyAPointThatExists) {
    make(WorldDocument(fixture_world()), 0);
    press(hostloop::event::CursorMoved{1000, 360});
    step();
    EXPECT_NEAR(editor->cursor_world.x, 96.0f, 1e-3f);
    EXPECT_NEAR(editor->cursor_world.y, 0.0f, 1e-3f);

    const World before = editor->document.value();
    for (const auto &gone : {std::pair<std::size_t, std::size_t>{5, 0}, {0, 9}}) {
        editor->points.selection = gone;
        step();
        EXPECT_EQ(editor->document.value(), before);
    }
    editor->points.selection = {{0, 1}};
    step();
    EXPECT_NEAR(editor->document.value().layers[0].objects[0].points[1].x, 96.0f, 1e-3f);
}

// Steps until the dialog script has been asked or the document took the file, for a few seconds at most.
template <typename Done> bool step_until(EditorFrame &frame, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        frame.step();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Another program's save: whole, by a rename over the file.
void write_outside(const std::filesystem::path &file, const World &world) {
    ASSERT_TRUE(keepsake::write_atomic(file, world.store()));
}

TEST_F(EditorFrame, AnOutsideWriteReloadsACleanDocumentAndAsksOnceAboutADirtyOne) {
    const auto dir = testkit::scratch_dir("editor_outside_write");
    const auto file = dir / "level.world";
    World outside = fixture_world();
    outside.markers.checkpoints.resize(1);

    // Clean: reloaded without a question.
    write_file(file, fixture_world().store());
    make(*WorldDocument::open(file));
    write_outside(file, outside);
    ASSERT_TRUE(step_until(*this, [&] { return editor->document.value() == outside; }));
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(editor->document.dirty());

    struct Case {
        const char *name;
        dialogs::Reply<std::string> answer;
        bool reloads;
        bool disk_has_ours; // else the outside bytes stay
        bool dirty;
    };
    const Case cases[] = {
        {"Reload", answer("Reload"), true, false, false},
        {"Overwrite", answer("Overwrite"), false, true, false},
        {"closed", closed, false, true, false},
        {"not shown", std::unexpected(no_display), false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file, fixture_world().store());
        make(*WorldDocument::open(file));
        edit();
        const World ours = editor->document.value();
        write_outside(file, outside);
        dialogs->answers.push_back(c.answer);
        ASSERT_TRUE(step_until(*this, [&] { return !dialogs->messages.empty(); }));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].title, "File changed on disk");
        EXPECT_EQ(dialogs->messages[0].text, "The world file changed on disk and there are unsaved changes.");
        EXPECT_EQ(dialogs->messages[0].buttons, (std::vector<std::string>{"Reload", "Overwrite"}));
        for (int i = 0; i < 20; ++i) {
            step(); // our own save is no outside change, and the change is asked about once
        }
        EXPECT_EQ(dialogs->messages.size(), 1u);
        const auto on_disk = World::load(*keepsake::read_file(file, zoomfray::world::WorldFormat::max_bytes));
        ASSERT_TRUE(on_disk);
        EXPECT_EQ(*on_disk, c.disk_has_ours ? ours : outside);
        EXPECT_EQ(editor->document.value(), c.reloads ? outside : ours);
        EXPECT_EQ(editor->document.dirty(), c.dirty);
    }
}

// The world and its markers in every frame; the grid while snapping; enemies only in a play test.
TEST_F(EditorFrame, TheViewDrawsTheGridAndSpawnWhenThereAndEnemiesOnlyInAPlayTest) {
    using namespace scene_test;
    const auto drawn = [&] {
        auto canvas = testkit::recording_canvas(1280, 720);
        canvas.translate(640.0f, 360.0f); // the window's base transform
        editor->render(canvas, view, false);
        return draws(canvas);
    };
    const auto count = [](const std::vector<Draw> &all, std::array<float, 4> colour, Kind kind) {
        return std::ranges::count_if(all, [&](const Draw &d) {
            const auto c = solid_color(d);
            return d.kind == kind && std::abs(c[0] - colour[0]) < 1e-3f &&
                   std::abs(c[1] - colour[1]) < 1e-3f && std::abs(c[2] - colour[2]) < 1e-3f &&
                   std::abs(c[3] - colour[3]) < 1e-3f;
        });
    };
    const auto grey = rgba(192, 192, 192);

    World world = floor_world();
    make(WorldDocument(world));
    place(0, {0, -1});
    const auto editing = drawn();
    EXPECT_EQ(count(editing, grey, Kind::Stroke), 0);
    editor->points.snap = true;
    const auto snapping = drawn();
    EXPECT_EQ(count(snapping, grey, Kind::Stroke), 1);
    EXPECT_EQ(snapping.size(), editing.size() + 1);

    // The walker, moved into view, shows only in a play test.
    editor->points.snap = false;
    editor->combat.enemies[0].position = {40, -1};
    EXPECT_EQ(drawn().size(), editing.size());
    editor->set_editing(false);
    const auto playing = drawn();
    editor->combat.enemies.clear();
    EXPECT_GT(playing.size(), drawn().size());

    world.markers.spawn.reset();
    make(WorldDocument(world));
    place(0, {0, -1});
    EXPECT_EQ(drawn().size() + 1, editing.size()); // no spawn pin
}

} // namespace

namespace {

// Level 0-1 in the editor on the GPU with the grid on: the grid's grey lines show in the sky, the view is
// centred on the origin, and ZOOMFRAY_EDITOR_FRAME_PNG names a file to keep the picture in.
TEST_F(EditorFrame, ALevelInTheEditorOnTheGpu) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    auto document =
        WorldDocument::open(testkit::source_dir() / "assets" / "levels" / "0-1-first-steps.world");
    ASSERT_TRUE(document);
    make(std::move(*document), 0);
    editor->points.snap = true;
    step();
    const auto scene = [&](pictor::Canvas &canvas) {
        canvas.translate(640.0f, 360.0f);
        editor->render(canvas, view, false);
    };
    auto pixels = harness->render(1280, 720, scene);
    ASSERT_TRUE(pixels) << pixels.error();
    if (const char *out = std::getenv("ZOOMFRAY_EDITOR_FRAME_PNG")) {
        ASSERT_TRUE(harness->render_png(1280, 720, scene, out));
    }
    // Against the same view without the grid: the grid's lines lighten the sky, across the whole view,
    // 16 world units (60 pixels) apart, not a smudge of lines a fraction of a pixel apart around the
    // centre. A 1-pixel line between two pixel columns blends into both.
    editor->points.snap = false;
    auto plain = harness->render(1280, 720, scene);
    ASSERT_TRUE(plain) << plain.error();
    std::size_t grey = 0;
    std::vector<std::uint32_t> lines; // the first column of each run of changed pixels along the row
    bool was = false;
    for (std::uint32_t x = 0; x < 1280; ++x) {
        const auto p = pixels->at(x, 20);
        const auto q = plain->at(x, 20);
        const bool on = p.r != q.r || p.g != q.g || p.b != q.b;
        grey += on && p.r > q.r && p.g > q.g && p.b > q.b ? 1 : 0;
        if (on && !was) {
            lines.push_back(x);
        }
        was = on;
    }
    EXPECT_GT(grey, 10u);
    ASSERT_GE(lines.size(), 15u);
    EXPECT_LT(lines.front(), 100u);
    EXPECT_GT(lines.back(), 1180u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(lines[i] - lines[i - 1]), 60.0, 2.0) << i;
    }
}

} // namespace
