// The shell's starts of a level, a stage and the tutorial, and its step: screens, menus, the level run
// with its events and goal, the tutorial's lessons, the gauges, the music and the listeners.
#include <zoomfray/shell/shell.hpp>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <testkit/shell.hpp>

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
using zoomfray::input::Action;
using zoomfray::input::Input;
using zoomfray::phase::Item;
using zoomfray::roster::ROSTER;
using zoomfray::shell::Fighter;
using zoomfray::shell::Request;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
namespace music = zoomfray::audio::music;
namespace fs = std::filesystem;

// A flat Solid floor, the spawn at (0, −1) and a goal far to the right.
World flat_level(float goal_x = 100000.0f) {
    // The floor ends at x = 4000 and the default goal lies at 100000, so a run cannot finish by
    // accident. A goal_x of 0 puts the goal on the spawn and the run ends on its first step.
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
    // The stream is a temporary, closed at the end of this statement. The file is therefore
    // complete before anything loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A shell in a working directory of its own with three flat levels and recording neighbours.
struct ShellStep : testing::Test {
    // Member initialisers run before SetUp, so this holds the directory from before the change and
    // TearDown can go back to it. Without that, the next test would start inside this one's
    // scratch directory.
    fs::path previous = fs::current_path();
    fs::path dir = testkit::scratch_dir(
        "shell_step_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Both stay null until make() fills them. They point at the recorders the shell was built
    // with, so a test has to call make() before reading either.
    RecordingAudio *audio = nullptr;
    RecordingEffects *effects = nullptr;
    std::unique_ptr<Shell> shell;

    void SetUp() override {
        fs::current_path(dir);
        // The levels must be on disk before make() lists the campaign. A test that wants a further
        // level writes its file first, and the names' order gives the indices 0, 1 and 2.
        for (const char *name : {"1-1-first", "1-2-second", "1-3-third"}) {
            write_world(dir / "assets/levels" / (std::string(name) + ".world"), flat_level());
        }
    }
    void TearDown() override { fs::current_path(previous); }

    // Builds the shell from a relative path, so it depends on SetUp having changed the working
    // directory. Fighters default to four from the roster; pass others to test a custom one.
    Shell &make(std::vector<Fighter> fighters = testkit::roster_fighters(4)) {
        auto made = testkit::recording_shell(std::move(fighters),
                                             zoomfray::campaign::Campaign::load("assets/levels").value());
        audio = made.audio;
        effects = made.effects;
        shell = std::move(made.shell);
        return *shell;
    }
};

TEST_F(ShellStep, StartLevelBeginsARunWithThePlayersFighter) {
    Shell &s = make();
    // Dirties the state on purpose: a cursor, a clock and an old result that the start must clear.
    // Fighter 1 rather than 0 shows that the player's choice is used.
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
    // take_cues gives the cues since the last call as kind:variant and empties the list, with "-"
    // for none. Starting a level plays exactly one, cue 3.
    EXPECT_EQ(audio->take_cues(), "3:0");
    ASSERT_EQ(effects->events.size(), 1u);
    EXPECT_EQ(effects->events[0], FxEvent(FxEvent::Arrival{}));
    const auto &c = ROSTER[1].color;
    // Turns the roster's colour bytes into the 0 to 1 range the effects take, so a byte of 255
    // becomes 1.0.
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
    // Written before make(), so the campaign lists it as index 3. Listing does not parse the
    // worlds, and the bad content is first noticed when the level starts.
    std::ofstream(dir / "assets/levels/1-4-broken.world") << "not a world";
    Shell &s = make();
    s.start_level(0);
    // Marks the running level with a time of its own. If the failed start replaced or reset the
    // run, the timer would no longer be 4.
    const float timer = s.run->timer = 4.0f;
    s.go_to(Screen::LevelFinished);
    audio->take_cues();
    effects->events.clear();
    s.start_level(3);
    ASSERT_TRUE(s.toast);
    // rfind with position 0 tests for a prefix, as the reason after it depends on the loader. The
    // next check makes sure that a reason follows at all.
    EXPECT_EQ(s.toast->rfind("Loading Broken failed: ", 0), 0u) << *s.toast;
    EXPECT_GT(s.toast->size(), std::string("Loading Broken failed: ").size());
    EXPECT_EQ(s.screen, Screen::LevelFinished);
    EXPECT_FLOAT_EQ(s.run->timer, timer);
    EXPECT_EQ(s.level_cursor, 0u);
    EXPECT_EQ(audio->take_cues(), "-");
    EXPECT_TRUE(effects->events.empty());

    // A missing file says why too; an index past the levels does nothing at all.
    fs::remove(dir / "assets/levels/1-4-broken.world");
    // Clears the old toast, since the second failure begins with the same text and could not be
    // told from a leftover.
    s.toast.reset();
    s.start_level(3);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Loading Broken failed: ", 0), 0u);
    s.toast.reset();
    // The campaign lists four levels even with one file deleted, so 4 is the first index past the
    // end. It is ignored without a toast, unlike a level that fails to load.
    s.start_level(4);
    EXPECT_FALSE(s.toast);
    EXPECT_EQ(s.screen, Screen::LevelFinished);
}

TEST_F(ShellStep, StartStageTakesTheWorldAndAnyFighterButChangesNeitherCursor) {
    Shell &s = make();
    s.level_cursor = 2;
    s.fighter = 0;
    s.go_to(Screen::Title);
    // There are four fighters, so 3 is the last valid index. The refusal comes before any change:
    // no run, no cue and the same screen.
    EXPECT_FALSE(s.start_stage(flat_level(), 4)); // past the roster
    EXPECT_FALSE(s.run);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(audio->take_cues(), "-");

    // Leaves a tutorial set, so that the check below proves a stage start ends it.
    s.tutorial = zoomfray::tutorial::Progress{};
    EXPECT_TRUE(s.start_stage(flat_level(777), 3));
    ASSERT_TRUE(s.run);
    // The goal at 777 identifies the world that was passed in, as the level files have theirs at
    // 100000. Fighter 3 plays while the stored choice stays 0.
    EXPECT_EQ(s.run->world.markers.goal->position.x, 777.0f);
    EXPECT_EQ(s.run->characters[0].def->id, ROSTER[3].id);
    EXPECT_FALSE(s.tutorial);
    EXPECT_EQ(s.level_cursor, 2u);
    EXPECT_EQ(s.fighter, 0u);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
}

TEST_F(ShellStep, AFighterWithoutADefinitionHasNoCasterNorTint) {
    std::vector<Fighter> fighters;
    // The null definition is the case under test. The run must use the default special, and the
    // effects get neither a tint nor a caster to prepare.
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
    // The menu depends on whether a tutorial is set: four items with it, five without it, as the
    // check after Title Screen shows.
    EXPECT_EQ(s.menu(Screen::LevelPaused),
              (std::vector<Item>{Item::Resume, Item::Restart, Item::Settings, Item::TitleScreen}));
    s.tutorial->step = 7;
    s.run->timer = 30.0f;
    // Restart looks at the tutorial before the level cursor, so it builds the tutorial world again
    // and not a campaign level. Step 7 and the 30 s must both be gone afterwards.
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
    // The tutorial's menu does not offer this item, but activating it directly must still end the
    // tutorial before the stage select opens.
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

    // Goes straight to the finished screen without reaching the goal. Next Level and Retry need
    // only the cursor, which goes from 0 to 1 and then stays at 1.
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

    // Index 2 is the last of the three levels, so the next one does not exist. The credits follow
    // and the run is released.
    s.level_cursor = 2;
    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel); // past the last level: the credits
    EXPECT_EQ(s.screen, Screen::Credits);
    EXPECT_FALSE(s.run);

    // A next level that does not load leaves the finished screen with the toast.
    s.start_level(1);
    // The campaign still lists the third level, so Next Level tries index 2 and fails. The cursor
    // must stay at 1, or Retry would aim at a level that cannot load.
    fs::remove(dir / "assets/levels/1-3-third.world");
    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel);
    EXPECT_EQ(s.screen, Screen::LevelFinished);
    EXPECT_EQ(s.level_cursor, 1u);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Loading Third failed: ", 0), 0u);
}

constexpr float dt = 1.0f / 60.0f;

MenuNav nav(std::initializer_list<MenuAction> actions) {
    return MenuNav::of(actions);
}

Input holding(std::initializer_list<Action> held, std::initializer_list<Action> pressed = {}) {
    Input input;
    for (const Action a : held) {
        input[a].held = true;
    }
    for (const Action a : pressed) {
        // A pressed action is also held, as on a real device, where a press begins a hold. Callers
        // need not name it twice.
        input[a].held = input[a].pressed = true;
    }
    return input;
}

TEST_F(ShellStep, ClocksEffectsAndTheToastAge) {
    Shell &s = make();
    s.show_toast("hello");
    // Half seconds add up exactly in floating point, so five updates reach 2.5 s with no rounding
    // and test the limit itself. The sixth, at 3.0 s, removes the toast.
    for (int i = 0; i < 5; ++i) {
        s.update({}, {}, 0.5f, 720);
    }
    EXPECT_TRUE(s.toast); // at exactly 2.5 s it still shows
    s.update({}, {}, 0.5f, 720);
    EXPECT_FALSE(s.toast);
    EXPECT_FLOAT_EQ(s.clock, 3.0f);
    EXPECT_FLOAT_EQ(s.screen_clock, 3.0f);
    EXPECT_EQ(effects->updates, std::vector<float>(6, 0.5f));
    EXPECT_EQ(audio->music, music::Music(music::Title{}));
    EXPECT_FALSE(audio->paused);
    ASSERT_EQ(audio->updates.size(), 6u);
    EXPECT_TRUE(audio->updates.back().slots.empty());
}

TEST_F(ShellStep, MenuNavigationMovesWrapsAndBacksOut) {
    Shell &s = make();
    // Up and down together keep the cursor and tick twice; back on Title is cue 2 and nothing else.
    EXPECT_EQ(s.update(nav({MenuAction::Up, MenuAction::Down}), {}, dt, 720), Request::None);
    EXPECT_EQ(s.menu_cursor, 0u);
    EXPECT_EQ(audio->take_cues(), "0:0,0:0");
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(audio->take_cues(), "2:0");
    // Up from row 0 wraps to the last of the seven rows.
    s.update(nav({MenuAction::Up}), {}, dt, 720);
    EXPECT_EQ(s.menu_cursor, 6u); // Quit, at the bottom
    EXPECT_EQ(s.update(nav({MenuAction::Confirm}), {}, dt, 720), Request::Quit);
    EXPECT_EQ(audio->take_cues(), "0:0,1:0");

    // Settings: adjust right wins over left; the request comes from the row.
    s.menu_cursor = 4;
    s.update(nav({MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Settings);
    // Both arrows arrive in one update, and the volume ends at the raised 0.9. They do not cancel
    // out as Up and Down do in the list.
    s.update(nav({MenuAction::Left, MenuAction::Right}), {}, dt, 720);
    EXPECT_FLOAT_EQ(s.save.volume, 0.9f);
    s.menu_cursor = 2;
    // The row toggles, so the same cursor asks for Fullscreen first and Windowed next. The shell
    // has to remember the first change between the two updates.
    EXPECT_EQ(s.update(nav({MenuAction::Left}), {}, dt, 720), Request::Fullscreen);
    EXPECT_EQ(s.update(nav({MenuAction::Confirm}), {}, dt, 720), Request::Windowed);
    // A cursor past the menu ignores confirm and the arrows across.
    s.menu_cursor = 9;
    EXPECT_EQ(s.update(nav({MenuAction::Confirm, MenuAction::Right}), {}, dt, 720), Request::None);
    EXPECT_EQ(s.screen, Screen::Settings);
    // Drops the cues of the adjustments above, so that the next check sees the one from Back
    // alone.
    audio->take_cues();
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(audio->take_cues(), "2:0");

    // Back and pause on the other menus.
    const std::pair<Screen, Screen> backs[] = {{Screen::LevelPaused, Screen::LevelPlay},
                                               {Screen::EditorTestPaused, Screen::Editor},
                                               {Screen::LevelFinished, Screen::Title},
                                               {Screen::Credits, Screen::Title}};
    for (const auto &[from, to] : backs) {
        s.go_to(from);
        s.update(nav({MenuAction::Back}), {}, dt, 720);
        // No run exists here, yet Back from the pause menu ends on LevelPlay. The step that
        // changes the screen does not also play it; a further update would find no run and go to
        // Title.
        EXPECT_EQ(s.screen, to) << static_cast<int>(from);
    }
    s.go_to(Screen::LevelPaused);
    s.menu_cursor = 1;
    // Pause arrives together with Confirm, and the pause menu closes with the cursor back at 0. On
    // Credits the same pair lets Confirm act, which leads to Title.
    s.update(nav({MenuAction::Pause, MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(s.menu_cursor, 0u);
    s.go_to(Screen::Credits); // pause falls through on a menu that is no pause menu
    s.update(nav({MenuAction::Pause, MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Title);
}

TEST_F(ShellStep, TheArenaGridOfSixCards) {
    Shell &s = make();
    for (int i = 0; i < 6; ++i) {
        s.arenas.levels.push_back({"a" + std::to_string(i), "A", "assets/arenas/a.world", 1});
    }
    // Two slots in the lobby make the stage select show arenas. TheLevelListAndItsStart enters the
    // same screen with no slots and gets the levels.
    s.lobby.slots = {
        {0, zoomfray::versus::device::Device::arrow_keys(), true},
        {1, zoomfray::versus::device::Device::computer(zoomfray::versus::device::Level::Easy), true}};
    s.go_to(Screen::StageSelect);
    // The grid has four columns: cards 0 to 3 above, 4 and 5 below. Left and Right wrap through
    // all six, Up and Down within a column, so 1 goes down to 5 and 4 down to 0. Card 2 has
    // nothing below it and stays. A cursor of 9 is out of range and counts as card 0, hence 1 to
    // the right and 4 below.
    const struct {
        std::size_t from;
        MenuAction action;
        std::size_t to;
    } moves[] = {{5, MenuAction::Right, 0}, {1, MenuAction::Down, 5}, {4, MenuAction::Down, 0},
                 {1, MenuAction::Up, 5},    {2, MenuAction::Up, 2},   {0, MenuAction::Left, 5},
                 {9, MenuAction::Right, 1}, {9, MenuAction::Down, 4}, {5, MenuAction::Up, 1}};
    for (const auto &m : moves) {
        s.menu_cursor = m.from;
        s.update(nav({m.action}), {}, dt, 720);
        EXPECT_EQ(s.menu_cursor, m.to) << m.from << " " << static_cast<int>(m.action);
        // The tick comes even when the card does not change, as for Up on card 2.
        EXPECT_EQ(audio->take_cues(), "0:0");
    }
    // Left then right in one step come back.
    s.menu_cursor = 3;
    s.update(nav({MenuAction::Left, MenuAction::Right}), {}, dt, 720);
    EXPECT_EQ(s.menu_cursor, 3u);
    // Back reopens the lobby.
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::FighterSelect);
}

TEST_F(ShellStep, TheLevelListAndItsStart) {
    Shell &s = make();
    s.go_to(Screen::StageSelect);
    s.update(nav({MenuAction::Up}), {}, dt, 720);
    EXPECT_EQ(s.menu_cursor, 2u);
    s.update(nav({MenuAction::Down}), {}, dt, 720);
    EXPECT_EQ(s.menu_cursor, 0u);
    audio->take_cues();
    // The move is applied before the confirm in the same update, so level 1 starts and not level
    // 0. The cues keep that order: tick, confirm, start.
    s.update(nav({MenuAction::Down, MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(s.level_cursor, 1u);
    EXPECT_EQ(audio->take_cues(), "0:0,1:0,3:0");
}

TEST_F(ShellStep, TheFighterSelectQuickPickLeadsToTheStageSelect) {
    Shell &s = make();
    s.update(nav({MenuAction::Confirm}), {}, dt, 720); // Play
    EXPECT_EQ(s.screen, Screen::FighterSelect);
    // Without this empty update the Confirm below would fall into the lobby's first one, which
    // merely records the input, and nothing would be picked.
    s.update({}, {}, dt, 720); // the lobby's first update only records
    audio->take_cues();
    // The stage select opens on the level cursor, so a value other than 0 shows that the menu
    // cursor was taken from it.
    s.level_cursor = 2;
    s.update(nav({MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::StageSelect);
    EXPECT_EQ(s.menu_cursor, 2u);
    EXPECT_EQ(audio->take_cues(), "1:0");
    EXPECT_EQ(s.save.fighter, s.fighters[s.fighter].id);
    // Back twice: the lobby reopens, then with no slot left it goes to Title.
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::FighterSelect);
    // The quick pick had filled a slot. The first Back returned to the lobby, and this one finds
    // no slot left to give up, so the lobby closes.
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_TRUE(s.lobby.slots.empty());

    // The tutorial lobby starts the tutorial.
    s.menu_cursor = 2;
    s.update(nav({MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.lobby_mode, zoomfray::shell::LobbyMode::Tutorial);
    // A new lobby again needs one update to record the input before Confirm counts.
    s.update({}, {}, dt, 720);
    s.update(nav({MenuAction::Confirm}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_TRUE(s.tutorial);
}

TEST_F(ShellStep, LevelPlayPausesRestartsAndFeedsTheGaugeMusicAndListener) {
    Shell &s = make();
    s.start_level(1);
    audio->take_cues();
    for (int i = 0; i < 30; ++i) {
        s.update({}, holding({Action::Right}), dt, 720);
    }
    // 30 steps are half a second; the lower bound leaves room for float rounding.
    EXPECT_GT(s.run->timer, 0.4f);
    EXPECT_GT(s.gauges[0], 0.0f);
    EXPECT_FLOAT_EQ(s.gauges[1], 0.0f);
    EXPECT_EQ(audio->music, music::Music(music::Level{1}));
    // One player gives one listener at full gain. The list is empty on menus, which is how the
    // sounds of a fighter stop while paused.
    EXPECT_EQ(audio->updates.back().slots, std::vector<std::size_t>{0});
    EXPECT_EQ(audio->updates.back().gains, std::vector<float>{1.0f});
    EXPECT_EQ(effects->tracked.back(), 1u);
    EXPECT_EQ(effects->bolts.size(), 30u);
    // Back does nothing here; action 12 pauses.
    s.update(nav({MenuAction::Back}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    EXPECT_EQ(audio->take_cues(), "-");
    // Remembered before the pause, so the checks below can show that both values stand still.
    const float gauge = s.gauges[0];
    const float timer = s.run->timer;
    // The pause is handled before the run moves on, so even this step leaves the timer as it was.
    s.update({}, holding({}, {Action::Pause}), dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPaused);
    EXPECT_FLOAT_EQ(s.run->timer, timer);
    s.update({}, {}, dt, 720);
    EXPECT_TRUE(audio->paused);
    EXPECT_TRUE(audio->updates.back().slots.empty());
    EXPECT_FLOAT_EQ(s.gauges[0], gauge); // only LevelPlay eases it
    s.update(nav({MenuAction::Pause}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::LevelPlay);
    s.update({}, holding({}, {Action::Restart}), dt, 720);
    EXPECT_FLOAT_EQ(s.run->timer, 0.0f);
    // Covers everything since the last call, so it also shows that pausing and resuming play no
    // cue. The single 3 comes from the restart.
    EXPECT_EQ(audio->take_cues(), "3:0");
    // Without a run LevelPlay gives way to Title.
    s.run.reset();
    s.update({}, {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::Title);
}

TEST_F(ShellStep, TheGoalRecordsTheTimeAndShowsTheResult) {
    // Puts the goal on the spawn of level 0, so the first update finishes it.
    write_world(dir / "assets/levels/1-1-first.world", flat_level(0.0f));
    Shell &s = make();
    s.start_level(0);
    audio->take_cues();
    effects->tracked.clear();
    s.update({}, {}, dt, 720);
    ASSERT_EQ(s.screen, Screen::LevelFinished);
    ASSERT_TRUE(s.result);
    // The run is kept after the goal, so its timer can still be compared with the result.
    EXPECT_FLOAT_EQ(s.result->time, s.run->timer);
    EXPECT_FLOAT_EQ(s.result->best, s.run->timer);
    EXPECT_TRUE(s.result->new_best);
    EXPECT_EQ(s.result->medal, zoomfray::shell::Medal::Gold);
    EXPECT_EQ(s.best_time(0), s.run->timer);
    EXPECT_EQ(audio->take_cues(), "36:0,37:0");
    EXPECT_EQ(effects->tracked.size(), 1u); // the goal step tracks too
    EXPECT_EQ(audio->music, music::Music(music::Results{zoomfray::shell::Medal::Gold}));
    // A slower second run is no new best.
    s.activate(Item::Retry);
    // Makes the retry slower than the first finish, which took one step. The goal is still at the
    // spawn, so the next update ends it at just over 100 s, and the old best must survive.
    s.run->timer = 100.0f;
    s.update({}, {}, dt, 720);
    ASSERT_TRUE(s.result);
    EXPECT_FALSE(s.result->new_best);
    EXPECT_LT(s.result->best, 1.0f);
}

TEST_F(ShellStep, TheTutorialLessonsThroughTheStep) {
    Shell &s = make();
    s.start_tutorial();
    audio->take_cues();
    std::string cues;
    int steps = 0;
    // A positive delay means the lesson is done and the next one is waiting. The limit of 240
    // steps, four seconds, turns a lesson that cannot be completed into a failure and not an
    // endless loop.
    for (; steps < 240 && s.tutorial->step == 0 && s.tutorial->advance_delay <= 0.0f; ++steps) {
        s.update({}, holding({Action::Right}), dt, 720);
    }
    EXPECT_GT(s.tutorial->advance_delay, 0.0f) << steps;
    EXPECT_NE(audio->take_cues().find("34:0"), std::string::npos);
    // The last lesson done: celebration, then after 2.5 s the toast and Title.
    s.tutorial->step = 18;
    // Half a step is left, so a single update uses up the delay and moves from lesson 18 to 19,
    // past the last one.
    s.tutorial->advance_delay = dt / 2;
    s.update({}, {}, dt, 720);
    EXPECT_EQ(s.tutorial->step, 19u);
    EXPECT_EQ(audio->take_cues(), "36:0");
    // 2.5 s are 150 steps; ten more allow for rounding. The loop stops as soon as the tutorial
    // ends, so the new toast has no time to expire.
    for (int i = 0; i < 160 && s.tutorial; ++i) {
        s.update({}, {}, dt, 720);
    }
    EXPECT_FALSE(s.tutorial);
    EXPECT_FALSE(s.run);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(s.toast, "Tutorial complete!");
}

TEST_F(ShellStep, TheDebugTogglesFlipAbilityBitsOfTheRun) {
    Shell &s = make();
    s.toggle_abilities(64); // nothing runs: nothing changes
    s.start_level(0);
    const std::uint8_t before = s.run->characters[0].abilities;
    // Bits 64 and 2 are flipped together by exclusive or, leaving the others alone. The same call
    // again restores the first value.
    s.toggle_abilities(64 | 2);
    EXPECT_EQ(s.run->characters[0].abilities, before ^ (64 | 2));
    s.toggle_abilities(64 | 2);
    EXPECT_EQ(s.run->characters[0].abilities, before);
}

TEST_F(ShellStep, VersusPlayStepsTheMatchAndHearsItsFighters) {
    Shell &s = make();
    World arena;
    arena.layers = {
        GroundLayer{{GroundObject{{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}, {GroundKind::Solid}}}}};
    namespace battle = zoomfray::versus::battle;
    using zoomfray::versus::device::Device;
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    entrants.emplace_back(battle::Entrant{s.fighters[0].entrant_id(), 0, Device::arrow_keys()},
                          s.fighters[0].spawn({0, 0}));
    entrants.emplace_back(battle::Entrant{s.fighters[1].entrant_id(), 1,
                                          Device::computer(zoomfray::versus::device::Level::Hard)},
                          s.fighters[1].spawn({0, 0}));
    // The match music follows the level cursor, so 2 here is what makes Level{2} the expected
    // track.
    s.level_cursor = 2;
    s.begin_match(arena, battle::Rules{std::nullopt, battle::Mode::Stock{3}, false, false},
                  std::move(entrants), "box");
    ASSERT_EQ(s.screen, Screen::VersusPlay);
    // Removes the intro so that the updates below run the match itself.
    s.versus->intro.reset();
    // A marker value: the match has fighters in slots 0 and 1, and easing must leave the gauge of
    // an empty slot alone.
    s.gauges[3] = 0.5f;
    for (int i = 0; i < 10; ++i) {
        s.update({}, {}, dt, 720);
    }
    ASSERT_EQ(s.screen, Screen::VersusPlay);
    EXPECT_EQ(audio->music, music::Music(music::Level{2}));
    const auto &heard = audio->updates.back();
    EXPECT_EQ(heard.slots, (std::vector<std::size_t>{0, 1}));
    // The fighter on the arrow keys is heard at full gain and the computer's at 0.7. Slots and
    // gains are parallel lists and must keep the same order.
    EXPECT_EQ(heard.gains, (std::vector<float>{1.0f, 0.7f}));
    EXPECT_FLOAT_EQ(s.gauges[3], 0.5f); // no fighter in slot 3
    // The pause menu freezes the sounds and keeps the level music.
    s.update(nav({MenuAction::Pause}), {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::VersusPaused);
    s.update({}, {}, dt, 720);
    EXPECT_TRUE(audio->paused);
    EXPECT_EQ(audio->music, music::Music(music::Level{2}));
    // Without a session VersusPlay leaves for the fighter select.
    s.go_to(Screen::VersusPlay);
    // The session is dropped while its screen is still showing. The step must notice this before
    // using it, and it returns to the fighter select, where a level without a run goes to Title.
    s.versus.reset();
    s.update({}, {}, dt, 720);
    EXPECT_EQ(s.screen, Screen::FighterSelect);
}

} // namespace
