// The shell's starts of a level, a stage and the tutorial, and its step: screens, menus, the level run
// with its events and goal, the tutorial's lessons, the gauges, the music and the listeners.
#include <zoomfray/shell/shell.hpp>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/tutorial/world.hpp>

namespace {

using quadrel::vector::Vector;
using testkit::RecordingAudio;
using testkit::RecordingEffects;
using zoomfray::fx::FxEvent;
using zoomfray::phase::Item;
using zoomfray::roster::ROSTER;
using zoomfray::shell::Fighter;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
namespace fs = std::filesystem;

std::vector<Fighter> roster_fighters(std::size_t n) {
    std::vector<Fighter> fighters;
    for (std::size_t i = 0; i < n; ++i) {
        fighters.push_back(Fighter::create(ROSTER[i], vellum::Shapes{}));
    }
    return fighters;
}

// A flat Solid floor, the spawn at (0, −1) and a goal far to the right.
World flat_level(float goal_x = 100000.0f) {
    World world;
    world.layers = {
        GroundLayer{{GroundObject{{{-4000, 0}, {4000, 0}, {4000, 100}, {-4000, 100}}, {GroundKind::Solid}}}}};
    world.markers.spawn = Marker{{0, -1}, 0};
    world.markers.goal = Marker{{goal_x, -1}, 0};
    return world;
}

void write_world(const fs::path &path, const World &world) {
    fs::create_directories(path.parent_path());
    const auto bytes = world.store();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A shell in a working directory of its own with three flat levels and recording neighbours.
struct ShellStep : testing::Test {
    fs::path previous = fs::current_path();
    fs::path dir = testkit::scratch_dir(
        "shell_step_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    RecordingAudio *audio = nullptr;
    RecordingEffects *effects = nullptr;
    std::unique_ptr<Shell> shell;

    void SetUp() override {
        fs::current_path(dir);
        for (const char *name : {"1-1-first", "1-2-second", "1-3-third"}) {
            write_world(dir / "assets/levels" / (std::string(name) + ".world"), flat_level());
        }
    }
    void TearDown() override { fs::current_path(previous); }

    Shell &make(std::vector<Fighter> fighters = roster_fighters(4)) {
        auto recording_audio = std::make_unique<RecordingAudio>();
        auto recording_effects = std::make_unique<RecordingEffects>();
        audio = recording_audio.get();
        effects = recording_effects.get();
        shell = std::make_unique<Shell>(
            std::move(fighters), zoomfray::campaign::Campaign::load("assets/levels").value(), std::nullopt,
            std::move(recording_audio), std::move(recording_effects), zoomfray::editor::EditorFactory{});
        return *shell;
    }
};

TEST_F(ShellStep, StartLevelBeginsARunWithThePlayersFighter) {
    Shell &s = make();
    s.fighter = 1;
    s.menu_cursor = 3;
    s.screen_clock = 5.0f;
    s.result = zoomfray::shell::LevelResult{};
    s.view_size = {800, 800};
    s.start_level(1);
    ASSERT_TRUE(s.run);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(s.menu_cursor, 0u);
    EXPECT_FLOAT_EQ(s.screen_clock, 0.0f);
    EXPECT_EQ(s.level_cursor, 1u);
    EXPECT_FALSE(s.tutorial);
    EXPECT_FALSE(s.result);
    EXPECT_EQ(s.run->world.markers.spawn, (Marker{{0, -1}, 0}));
    ASSERT_EQ(s.run->characters.size(), 1u);
    ASSERT_TRUE(s.run->characters[0].def);
    EXPECT_EQ(s.run->characters[0].def->id, ROSTER[1].id);
    EXPECT_EQ(s.run->combat.special, zoomfray::combat::special::for_character(ROSTER[1].id));
    EXPECT_EQ(audio->take_cues(), "3:0");
    ASSERT_EQ(effects->events.size(), 1u);
    EXPECT_EQ(effects->events[0], FxEvent(FxEvent::Arrival{}));
    const auto &c = ROSTER[1].color;
    EXPECT_EQ(effects->tint,
              (std::array<float, 4>{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}));
    EXPECT_EQ(effects->casters, std::vector<std::string>{std::string(ROSTER[1].id)});
    EXPECT_FALSE(effects->casters_in_match);

    // A second start replaces the run; the best times stay as they were.
    s.run->timer = 9.0f;
    s.start_level(2);
    EXPECT_FLOAT_EQ(s.run->timer, 0.0f);
    EXPECT_EQ(s.level_cursor, 2u);
    EXPECT_TRUE(s.save.best.empty());
}

TEST_F(ShellStep, ALevelThatDoesNotLoadIsAToastAndNothingElse) {
    std::ofstream(dir / "assets/levels/1-4-broken.world") << "not a world";
    Shell &s = make();
    s.start_level(0);
    const float timer = s.run->timer = 4.0f;
    s.go_to(Screen::LevelFinished);
    audio->take_cues();
    effects->events.clear();
    s.start_level(3);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Loading Broken failed: ", 0), 0u) << *s.toast;
    EXPECT_GT(s.toast->size(), std::string("Loading Broken failed: ").size());
    EXPECT_EQ(s.screen, Screen::LevelFinished);
    EXPECT_FLOAT_EQ(s.run->timer, timer);
    EXPECT_EQ(s.level_cursor, 0u);
    EXPECT_EQ(audio->take_cues(), "-");
    EXPECT_TRUE(effects->events.empty());

    // A missing file says why too; an index past the levels does nothing at all.
    fs::remove(dir / "assets/levels/1-4-broken.world");
    s.toast.reset();
    s.start_level(3);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Loading Broken failed: ", 0), 0u);
    s.toast.reset();
    s.start_level(4);
    EXPECT_FALSE(s.toast);
    EXPECT_EQ(s.screen, Screen::LevelFinished);
}

TEST_F(ShellStep, StartStageTakesTheWorldAndAnyFighterButChangesNeitherCursor) {
    Shell &s = make();
    s.level_cursor = 2;
    s.fighter = 0;
    s.go_to(Screen::Title);
    EXPECT_FALSE(s.start_stage(flat_level(), 4)); // past the roster
    EXPECT_FALSE(s.run);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(audio->take_cues(), "-");

    s.tutorial = zoomfray::tutorial::Progress{};
    EXPECT_TRUE(s.start_stage(flat_level(777), 3));
    ASSERT_TRUE(s.run);
    EXPECT_EQ(s.run->world.markers.goal->position.x, 777.0f);
    EXPECT_EQ(s.run->characters[0].def->id, ROSTER[3].id);
    EXPECT_FALSE(s.tutorial);
    EXPECT_EQ(s.level_cursor, 2u);
    EXPECT_EQ(s.fighter, 0u);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
}

TEST_F(ShellStep, AFighterWithoutADefinitionHasNoCasterNorTint) {
    std::vector<Fighter> fighters;
    fighters.push_back(Fighter{"plain", "Plain", vellum::Shapes{}, nullptr});
    Shell &s = make(std::move(fighters));
    s.start_level(0);
    ASSERT_TRUE(s.run);
    EXPECT_FALSE(s.run->characters[0].def);
    EXPECT_EQ(s.run->combat.special, zoomfray::combat::special::default_special());
    EXPECT_FALSE(effects->tint);
    EXPECT_TRUE(effects->casters.empty());
}

TEST_F(ShellStep, TheTutorialRunsOnItsOwnWorldAndRestartsFromTheFirstLesson) {
    Shell &s = make();
    s.start_tutorial();
    ASSERT_TRUE(s.run);
    ASSERT_TRUE(s.tutorial);
    EXPECT_EQ(*s.tutorial, zoomfray::tutorial::Progress{});
    EXPECT_EQ(s.run->world, zoomfray::tutorial::world());
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(audio->take_cues(), "3:0");

    // Paused, its menu has no Level Select; Restart starts it again from lesson 0.
    s.go_to(Screen::LevelPaused);
    EXPECT_EQ(s.menu(Screen::LevelPaused),
              (std::vector<Item>{Item::Resume, Item::Restart, Item::Settings, Item::TitleScreen}));
    s.tutorial->step = 7;
    s.run->timer = 30.0f;
    s.activate(Item::Restart);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(s.tutorial->step, 0u);
    EXPECT_FLOAT_EQ(s.run->timer, 0.0f);
    EXPECT_EQ(s.run->world, zoomfray::tutorial::world());

    // Title Screen ends it.
    s.go_to(Screen::LevelPaused);
    s.activate(Item::TitleScreen);
    EXPECT_FALSE(s.tutorial);
    EXPECT_FALSE(s.run);
    EXPECT_EQ(s.menu(Screen::LevelPaused).size(), 5u);

    // Level Select ends it too.
    s.start_tutorial();
    s.go_to(Screen::LevelPaused);
    s.activate(Item::Restart);
    EXPECT_TRUE(s.tutorial);
    s.go_to(Screen::LevelPaused);
    s.menu_cursor = 0;
    s.activate(Item::LevelSelect);
    EXPECT_FALSE(s.tutorial);
    EXPECT_EQ(s.screen, Screen::StageSelect);
}

TEST_F(ShellStep, RestartRetryAndNextLevelStartLevels) {
    Shell &s = make();
    s.start_level(0);
    s.run->timer = 3.0f;
    s.go_to(Screen::LevelPaused);
    s.activate(Item::Restart);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_FLOAT_EQ(s.run->timer, 0.0f);
    EXPECT_EQ(s.level_cursor, 0u);

    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(s.level_cursor, 1u);

    s.run->timer = 3.0f;
    s.go_to(Screen::LevelFinished);
    s.activate(Item::Retry);
    EXPECT_EQ(s.level_cursor, 1u);
    EXPECT_FLOAT_EQ(s.run->timer, 0.0f);
    EXPECT_EQ(s.screen, Screen::LevelPlay);

    s.level_cursor = 2;
    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel); // past the last level: the credits
    EXPECT_EQ(s.screen, Screen::Credits);
    EXPECT_FALSE(s.run);

    // A next level that does not load leaves the finished screen with the toast.
    s.start_level(1);
    fs::remove(dir / "assets/levels/1-3-third.world");
    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel);
    EXPECT_EQ(s.screen, Screen::LevelFinished);
    EXPECT_EQ(s.level_cursor, 1u);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Loading Third failed: ", 0), 0u);
}

} // namespace
