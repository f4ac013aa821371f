/*
 * Drives the shell headlessly: a test sets its public fields, calls `adjust`, `activate`,
 * `pointer_pressed` and the like, then checks the resulting state, the returned `Request` or
 * `MenuNav`, and what the recording neighbours logged. gtest builds a fresh fixture per test,
 * which moves the process into a scratch directory and back again. Saved settings reach a shell
 * through `write_save`, which has to run before `make`, because the file is read while the shell
 * is built. Calling `make` again replaces the shell, so references from an earlier call are dead
 * from then on, while the editor log lives on across calls.
 */
#include <zoomfray/shell/shell.hpp>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <testkit/shell.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quadrel::vector::Vector;
using testkit::RecordingAudio;
using testkit::RecordingEffects;
using zoomfray::fx::Quality;
using zoomfray::phase::Item;
using zoomfray::roster::ROSTER;
using zoomfray::shell::Fighter;
using zoomfray::shell::LobbyMode;
using zoomfray::shell::Request;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::shell::lobby::DeviceState;
using zoomfray::shell::lobby::Slot;
using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;
using zoomfray::versus::device::Device;
namespace fs = std::filesystem;

// The view size for pointer tests. Their hard-coded points are worked out for these numbers, such
// as 0.32 of the height being 230.4, so changing the size moves the targets away from them.
const Vector hd{1280.0f, 720.0f};

// Keys count from 1 while indices count from 0: `some_levels(3)` gives 1-1-level, 1-2-level and
// 1-3-level, so index 1 is 1-2-level. The paths are only composed here; no world file is written.
zoomfray::campaign::Campaign some_levels(std::size_t n) {
    zoomfray::campaign::Campaign campaign;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string key = "1-" + std::to_string(i + 1) + "-level";
        campaign.levels.push_back({key, "Level", fs::path("assets/levels") / (key + ".world"), 1});
    }
    return campaign;
}

// A file that cannot be opened gives an empty string instead of an exception, so a missing save
// shows up as a failed comparison in the test.
std::string read_file(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shell in a working directory of its own, with recording neighbours.
struct ShellTest : testing::Test {
    // Initialised when the fixture is constructed, before `SetUp` changes the directory, so it
    // still holds the directory to return to.
    fs::path previous = fs::current_path();
    // Named after the running test, which keeps the files of different tests apart. gtest
    // constructs the fixture while the test is current, so the test info is not null here.
    fs::path dir = testkit::scratch_dir(
        "shell_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Plain pointers that are null until `make` runs and are set anew by every call. Read them
    // through the fixture after `make`; a copy would still point at the former shell's recorder.
    RecordingAudio *audio = nullptr;
    RecordingEffects *effects = nullptr;
    // Shared with the factory and the recording editors, and created once per fixture, so entries
    // from an earlier shell are still present after a second `make`.
    std::shared_ptr<testkit::EditorLog> editors = std::make_shared<testkit::EditorLog>();
    std::unique_ptr<Shell> shell;

    // Relative paths such as assets/arenas now resolve inside the scratch directory, so a test
    // decides which arenas exist by creating files there.
    void SetUp() override { fs::current_path(dir); }
    // The working directory belongs to the whole process; without this the next test would record
    // this scratch directory as its `previous`.
    void TearDown() override { fs::current_path(previous); }

    // Builds a shell and keeps it in the fixture, destroying the one held before. With no save
    // directory given, nothing is loaded from `write_save`; tests about saving pass `dir / "save"`
    // themselves.
    Shell &make(std::vector<Fighter> fighters = testkit::roster_fighters(4), std::size_t levels = 3,
                std::optional<fs::path> save_dir = std::nullopt, bool with_editor = true) {
        // The false branch passes an empty factory, which is how a shell without a level editor is
        // set up.
        auto made = testkit::recording_shell(std::move(fighters), some_levels(levels), std::move(save_dir),
                                             with_editor ? testkit::recording_editor_factory(editors)
                                                         : zoomfray::editor::EditorFactory{});
        audio = made.audio;
        effects = made.effects;
        shell = std::move(made.shell);
        return *shell;
    }

    // Replaces the whole save file, so keys from an earlier call do not linger. The temporary
    // stream closes at the end of its statement, which means the text is on disk before a
    // following `make` reads it.
    void write_save(const std::string &text) {
        fs::create_directories(dir / "save");
        std::ofstream(dir / "save" / "save.txt") << text;
    }
};

TEST_F(ShellTest, ANewShellWithoutSaveDirectoryOrArenasSaysNothing) {
    // Capturing starts before `make` because the messages in question would be printed during
    // construction.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Shell &s = make();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s.arenas.empty());
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(s.fighter, 0u); // gummet, the default fighter, is first in the roster
    EXPECT_FLOAT_EQ(audio->volume(), 0.8f);
    EXPECT_EQ(effects->quality(), Quality::High);
    // A fresh lobby on fighter 0 with room for four, matching the capacity that the Play row asks
    // for.
    EXPECT_EQ(s.lobby, zoomfray::shell::lobby::Lobby(0, 4));
    EXPECT_EQ(s.categories, zoomfray::shell::lobby::Category::of(std::span<const Fighter>(s.fighters)));
    EXPECT_FALSE(s.categories.empty());
    EXPECT_EQ(s.view_size, hd);
    EXPECT_TRUE(s.overlay);
    EXPECT_FALSE(s.impact_ko);
    EXPECT_FALSE(s.run);
    EXPECT_EQ(s.title(), "Zoomfray");

    // With arena files the arenas are listed (only their names are read).
    fs::create_directories(dir / "assets/arenas");
    std::ofstream(dir / "assets/arenas/2-b.world") << "";
    std::ofstream(dir / "assets/arenas/1-a.world") << "";
    std::ofstream(dir / "assets/arenas/notes.txt") << "";
    // The text file is not counted, which leaves two. 2-b was written first, yet 1-a is at index
    // 0, so the list is ordered by name and not by creation.
    EXPECT_EQ(make().arenas.size(), 2u);
    EXPECT_EQ(shell->arenas[0].key, "1-a");
}

TEST_F(ShellTest, TheSavedSettingsAndFighterAreTaken) {
    write_save("volume 0.3\neffects Medium\nfighter numbrix\n");
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "save");
    EXPECT_EQ(s.fighters[s.fighter].id, "numbrix");
    // The lobby has to start on the saved fighter as well; otherwise the select screen would open
    // on a different one than the shell holds.
    EXPECT_EQ(s.lobby.current, s.fighter);
    EXPECT_FLOAT_EQ(audio->volume(), 0.3f);
    EXPECT_EQ(effects->quality(), Quality::Medium);

    struct Case {
        const char *effects;
        Quality quality;
    };
    // Names are matched with their exact case: "Low" is taken, while "low", "medium" and a missing
    // word all end at High. One shell is built per case, since the save is read at construction.
    for (const Case c : {Case{"Low", Quality::Low}, Case{"low", Quality::High}, Case{"medium", Quality::High},
                         Case{"", Quality::High}}) {
        write_save(std::string("effects ") + c.effects + "\n");
        make(testkit::roster_fighters(4), 3, dir / "save");
        EXPECT_EQ(effects->quality(), c.quality) << c.effects;
    }
}

TEST_F(ShellTest, AnUnknownSavedFighterFallsBackToTheDefaultThenTheFirst) {
    write_save("fighter nobody\n");
    EXPECT_EQ(make(testkit::roster_fighters(4), 3, dir / "save").fighter, 0u);
    auto without_gummet = testkit::roster_fighters(3, 1);
    // Two other fighters followed by gummet, so the default sits at index 2. Getting 2 back shows
    // that the fallback searches for the default fighter and does not just take index 0.
    auto with_gummet_later = testkit::roster_fighters(2, 1);
    with_gummet_later.push_back(Fighter::create(ROSTER[0], vellum::Shapes{}));
    EXPECT_EQ(make(std::move(with_gummet_later), 3, dir / "save").fighter, 2u);
    // Neither the saved id nor the default is in this list, which leaves the first entry.
    EXPECT_EQ(make(std::move(without_gummet), 3, dir / "save").fighter, 0u);
}

TEST_F(ShellTest, VolumeStepsByTenthsWithinZeroAndOne) {
    struct Case {
        float from;
        float delta;
        float to;
    };
    // Results land on a tenth even when the start does not: 0.74 up gives 0.8 and not 0.84, and
    // 0.75 down gives 0.7 and not 0.65. The ends hold: 1.0 up stays 1.0, and 0.05 down stops at 0
    // instead of going negative.
    const Case cases[] = {{0.8f, 1, 0.9f},  {1.0f, 1, 1.0f},   {0.0f, -1, 0.0f},
                          {0.74f, 1, 0.8f}, {0.75f, -1, 0.7f}, {0.05f, -1, 0.0f}};
    Shell &s = make();
    for (const Case &c : cases) {
        // Written straight into the save without telling the audio, so the checks below also show
        // that the step starts from the saved value and then hands the result to the audio.
        s.save.volume = c.from;
        EXPECT_EQ(s.adjust(Item::Volume, c.delta), Request::None);
        EXPECT_FLOAT_EQ(s.save.volume, c.to) << c.from << " by " << c.delta;
        EXPECT_FLOAT_EQ(audio->volume(), c.to);
    }
    // Confirming the Volume row changes nothing.
    s.go_to(Screen::Settings);
    s.menu_cursor = 0;
    EXPECT_EQ(s.activate(Item::Volume), Request::None);
    EXPECT_EQ(s.screen, Screen::Settings);
}

TEST_F(ShellTest, SettingsAreWrittenWhenTheyChange) {
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "save");
    s.save.volume = 0.8f;
    s.adjust(Item::Volume, 1);
    EXPECT_NE(read_file(dir / "save/save.txt").find("volume 0.9"), std::string::npos);
    // A step to the left still turns debug on: this row is a toggle and ignores the direction.
    s.adjust(Item::ShowDebug, -1);
    EXPECT_NE(read_file(dir / "save/save.txt").find("debug on"), std::string::npos);
    s.adjust(Item::Back, 1); // any other row: nothing, no save
    // Removed first, so that the file's absence after the Resume row proves that no save was
    // written.
    fs::remove(dir / "save/save.txt");
    s.adjust(Item::Resume, 1);
    EXPECT_FALSE(fs::exists(dir / "save/save.txt"));
    EXPECT_FALSE(s.toast);
}

TEST_F(ShellTest, EffectsCycleBothWaysAndKeepTheCursor) {
    Shell &s = make();
    s.go_to(Screen::Settings);
    // Cursor and clock get values other than zero because entering a screen resets both. Finding
    // them unchanged at the end shows that stepping the quality does not re-enter Settings.
    s.menu_cursor = 1;
    s.screen_clock = 2.0f;
    // The cycle runs Low, Medium, High and wraps. From High, one step forward gives Low, one back
    // returns to High, and another back gives Medium.
    EXPECT_EQ(s.adjust(Item::Effects, 1), Request::None);
    EXPECT_EQ(effects->quality(), Quality::Low);
    EXPECT_EQ(s.save.effects, "Low");
    s.adjust(Item::Effects, -1);
    EXPECT_EQ(effects->quality(), Quality::High);
    EXPECT_EQ(s.save.effects, "High");
    s.adjust(Item::Effects, -1);
    EXPECT_EQ(s.save.effects, "Medium");
    s.activate(Item::Effects); // confirm steps forward
    EXPECT_EQ(s.save.effects, "High");
    EXPECT_EQ(s.menu_cursor, 1u);
    EXPECT_FLOAT_EQ(s.screen_clock, 2.0f);
}

TEST_F(ShellTest, FullscreenEitherWayTogglesAndAsksTheWindow) {
    Shell &s = make();
    // The direction does not matter, only the current state: off becomes on for +1, on becomes off
    // for -1, and confirming toggles once more. The shell stores the setting and returns a
    // request; acting on the window is left to the caller.
    EXPECT_EQ(s.adjust(Item::Fullscreen, 1), Request::Fullscreen);
    EXPECT_TRUE(s.save.fullscreen);
    EXPECT_EQ(s.adjust(Item::Fullscreen, -1), Request::Windowed);
    EXPECT_EQ(s.activate(Item::Fullscreen), Request::Fullscreen);
    EXPECT_EQ(s.activate(Item::ShowDebug), Request::None);
    EXPECT_TRUE(s.save.debug);
}

TEST_F(ShellTest, AFailedSaveToastsAndKeepsTheSetting) {
    // An ordinary file stands where the save path needs a directory, so the directory cannot be
    // created and writing has to fail.
    std::ofstream(dir / "file") << "not a directory";
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "file" / "save");
    s.adjust(Item::ShowDebug, 1);
    EXPECT_TRUE(s.save.debug);
    ASSERT_TRUE(s.toast);
    // `rfind` with position 0 tests for a prefix. The size check after it requires a reason to
    // follow the prefix.
    EXPECT_EQ(s.toast->rfind("Saving progress failed: ", 0), 0u) << *s.toast;
    EXPECT_GT(s.toast->size(), std::string("Saving progress failed: ").size());
    EXPECT_FLOAT_EQ(s.toast_age, 0.0f);
}

TEST_F(ShellTest, ADamagedSaveIsKeptBesideTheFirstSaveThatReplacesIt) {
    // The bytes ff fe are not valid UTF-8. The damaged line sits between good ones to show that
    // reading continues past it: volume before it and both best times after it survive.
    const std::string damaged = "volume 0.5\neffects Medium\nfighter quillo\nnote \xff\xfe\n"
                                "best 1-1-level 12.5\nbest 1-2-level 40.25\n";
    write_save(damaged);
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "save");
    EXPECT_TRUE(s.save_damaged);
    EXPECT_EQ(s.save.volume, 0.5f);
    EXPECT_EQ(s.save.best.size(), 2u);
    // Loading leaves the disk alone; the copy appears with the first save that would overwrite the
    // damaged file.
    EXPECT_FALSE(fs::exists(dir / "save" / "save.txt.bad"));

    s.adjust(Item::ShowDebug, 1);
    EXPECT_EQ(read_file(dir / "save" / "save.txt.bad"), damaged);
    // The save is written out from the parsed values in a fixed order, not patched. The note line
    // is gone, and fullscreen, which the old file lacked, now has a line.
    EXPECT_EQ(read_file(dir / "save" / "save.txt"), "volume 0.5\nfullscreen off\ndebug on\nfighter quillo\n"
                                                    "effects Medium\nbest 1-1-level 12.5\nbest 1-2-level 40.25\n");
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(*s.toast, "Save file did not read cleanly: the old one is kept as save.txt.bad");

    // Kept once: later saves replace only the file the game wrote.
    s.toast.reset();
    // Toggles debug off again. The check on `debug` below confirms that the setting changed, while
    // the kept copy still holds the original bytes and not the file written in between.
    s.adjust(Item::ShowDebug, 1);
    EXPECT_FALSE(s.toast);
    EXPECT_EQ(read_file(dir / "save" / "save.txt.bad"), damaged);
    EXPECT_FALSE(s.save.debug);
}

TEST_F(ShellTest, ADamagedSaveThatCannotBeKeptIsNotReplaced) {
    write_save("best 1-1-level 12.5\nbest \xff 3\n");
    // A directory with something in it occupies the backup name, so the damaged file cannot be put
    // there.
    fs::create_directories(dir / "save" / "save.txt.bad" / "inner");
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "save");
    s.adjust(Item::ShowDebug, 1);
    ASSERT_TRUE(s.toast);
    EXPECT_EQ(s.toast->rfind("Saving progress failed: ", 0), 0u) << *s.toast;
    // Keeping the player's old data wins over storing the new setting: without a backup the
    // damaged file stays as it was, and the flag stays set.
    EXPECT_EQ(read_file(dir / "save" / "save.txt"), "best 1-1-level 12.5\nbest \xff 3\n");
    EXPECT_TRUE(s.save_damaged);
}

TEST_F(ShellTest, ACleanSaveIsReplacedWithoutAKeptCopy) {
    // Most keys are absent here, yet the save does not count as damaged: missing lines are no
    // damage.
    write_save("volume 0.3\nbest 1-1-level 12.5\n");
    Shell &s = make(testkit::roster_fighters(4), 3, dir / "save");
    EXPECT_FALSE(s.save_damaged);
    s.adjust(Item::ShowDebug, 1);
    EXPECT_FALSE(s.toast);
    EXPECT_FALSE(fs::exists(dir / "save" / "save.txt.bad"));
    EXPECT_NE(read_file(dir / "save" / "save.txt").find("debug on"), std::string::npos);
}

TEST_F(ShellTest, EveryMenuScreenHasItsRows) {
    Shell &s = make();
    // Row order is part of the check, since `menu_cursor` is an index into these lists; Quit, for
    // instance, is row 6 on the title. Screens with an empty list have no menu rows, among them
    // the two select screens, which have their own pointer targets.
    const std::vector<std::pair<Screen, std::vector<Item>>> menus{
        {Screen::Title,
         {Item::Play, Item::Arcade, Item::Tutorial, Item::LevelEditor, Item::Settings, Item::Credits,
          Item::Quit}},
        {Screen::VersusPaused,
         {Item::Resume, Item::Restart, Item::Settings, Item::ChangeFighters, Item::TitleScreen}},
        {Screen::VersusResults, {Item::Rematch, Item::ChangeFighters, Item::TitleScreen}},
        {Screen::ArcadeResults, {Item::Continue, Item::TitleScreen}},
        {Screen::LevelPaused,
         {Item::Resume, Item::Restart, Item::Settings, Item::LevelSelect, Item::TitleScreen}},
        {Screen::LevelFinished, {Item::NextLevel, Item::Retry, Item::LevelSelect}},
        {Screen::Settings, {Item::Volume, Item::Effects, Item::Fullscreen, Item::ShowDebug, Item::Back}},
        {Screen::Credits, {Item::Back}},
        {Screen::EditorTestPaused,
         {Item::Resume, Item::Restart, Item::Settings, Item::BackToEditor, Item::TitleScreen}},
        {Screen::FighterSelect, {}},
        {Screen::StageSelect, {}},
        {Screen::LevelPlay, {}},
        {Screen::VersusPlay, {}},
        {Screen::Editor, {}},
    };
    for (const auto &[screen, items] : menus) {
        EXPECT_EQ(s.menu(screen), items) << static_cast<int>(screen);
    }
    EXPECT_EQ(zoomfray::phase::label(Item::BackToEditor), "Back to Editor");
    EXPECT_EQ(zoomfray::phase::label(Item::ChangeFighters), "Change Fighters");
    EXPECT_EQ(zoomfray::phase::label(Item::Tutorial), "Tutorial");
}

TEST_F(ShellTest, TheTitleRowsOpenTheLobbyInItsMode) {
    Shell &s = make();
    // A fighter other than the default, so that the lobby compared below must have taken it from
    // the shell.
    s.fighter = 2;
    const std::tuple<Item, LobbyMode, std::size_t> rows[] = {{Item::Play, LobbyMode::Play, 4},
                                                             {Item::Arcade, LobbyMode::Arcade, 1},
                                                             {Item::Tutorial, LobbyMode::Tutorial, 1}};
    for (const auto &[item, mode, capacity] : rows) {
        s.go_to(Screen::Title);
        s.menu_cursor = 3;
        // A leftover slot from an earlier visit. Opening a mode must drop it, because the lobby is
        // compared with a newly built one that has no slots.
        s.lobby.slots.push_back({1, Device::letter_keys(), true});
        EXPECT_EQ(s.activate(item), Request::None);
        EXPECT_EQ(s.screen, Screen::FighterSelect);
        EXPECT_EQ(s.lobby_mode, mode);
        EXPECT_EQ(s.lobby, zoomfray::shell::lobby::Lobby(2, capacity));
        EXPECT_EQ(s.menu_cursor, 0u);
    }
    s.go_to(Screen::Title);
    s.menu_cursor = 6;
    EXPECT_EQ(s.activate(Item::Quit), Request::Quit);
    EXPECT_EQ(s.menu_cursor, 6u); // nothing else changes
    EXPECT_EQ(s.screen, Screen::Title);
}

TEST_F(ShellTest, SettingsReturnsWhereItWasOpened) {
    Shell &s = make();
    s.go_to(Screen::LevelPaused);
    // Non-zero, so the check for 0 below shows that changing the screen restarts the clock.
    s.screen_clock = 1.0f;
    s.activate(Item::Settings);
    EXPECT_EQ(s.screen, Screen::Settings);
    EXPECT_FLOAT_EQ(s.screen_clock, 0.0f);
    s.activate(Item::Settings); // from Settings itself: the way back stays
    EXPECT_EQ(s.settings_return, Screen::LevelPaused);
    s.menu_cursor = 4;
    s.activate(Item::Back);
    EXPECT_EQ(s.screen, Screen::LevelPaused);
    EXPECT_EQ(s.menu_cursor, 0u);
    // Back anywhere else is the title; Credits comes from the title.
    s.activate(Item::Credits);
    EXPECT_EQ(s.screen, Screen::Credits);
    s.activate(Item::Back);
    EXPECT_EQ(s.screen, Screen::Title);
}

TEST_F(ShellTest, ResumeLevelSelectTitleScreenAndTheLastLevel) {
    Shell &s = make(testkit::roster_fighters(4), 3);
    // Resume depends on which pause screen is showing; the editor's play test goes back to the
    // editor screen, not to level play.
    const std::pair<Screen, Screen> resumes[] = {{Screen::VersusPaused, Screen::VersusPlay},
                                                 {Screen::EditorTestPaused, Screen::Editor},
                                                 {Screen::LevelPaused, Screen::LevelPlay}};
    for (const auto &[from, to] : resumes) {
        s.go_to(from);
        s.activate(Item::Resume);
        EXPECT_EQ(s.screen, to);
    }
    // Index 2 is the last of three levels. It serves twice: as the row the level list opens on,
    // and as the point from which Next Level has nowhere left to go.
    s.level_cursor = 2;
    s.go_to(Screen::LevelFinished);
    s.activate(Item::LevelSelect);
    EXPECT_EQ(s.screen, Screen::StageSelect);
    EXPECT_EQ(s.menu_cursor, 2u); // the level last started, not row 0

    s.go_to(Screen::LevelFinished);
    s.activate(Item::NextLevel); // past the last level: the credits
    EXPECT_EQ(s.screen, Screen::Credits);
    EXPECT_FALSE(s.run);

    // A joined player left over from versus; going to the title has to clear the slots and restore
    // the capacity of four.
    s.lobby.slots.push_back({1, Device::arrow_keys(), true});
    s.go_to(Screen::LevelPaused);
    s.activate(Item::TitleScreen);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_TRUE(s.lobby.slots.empty());
    EXPECT_EQ(s.lobby.capacity, 4u);
}

TEST_F(ShellTest, TheLevelEditorRowMakesOneEditorOnThePlayersFighter) {
    Shell &s = make();
    s.fighter = 1; // darkelf
    s.activate(Item::LevelEditor);
    EXPECT_EQ(s.screen, Screen::Editor);
    ASSERT_TRUE(s.editor);
    EXPECT_EQ(editors->made, 1u);
    // Looked up instead of written as a number, so retuning the fighter's special does not break
    // the test.
    const float darkelf_power = zoomfray::combat::special::for_character("darkelf").power;
    EXPECT_EQ(editors->made_for, std::vector<std::string>{fmt::format("1 {}", darkelf_power)});
    EXPECT_EQ(s.title(), "Untitled — Zoomfray — Level Editor");
    // The window title follows the screen: the editor is still open, but its name disappears once
    // the title screen shows.
    s.go_to(Screen::Title);
    EXPECT_EQ(s.title(), "Zoomfray");
    s.activate(Item::LevelEditor); // the open editor is shown again
    EXPECT_EQ(editors->made, 1u);
    EXPECT_EQ(s.screen, Screen::Editor);

    // A fighter index out of range: no character. (make() replaces the shell: s is gone.)
    make();
    shell->fighter = 9;
    shell->activate(Item::LevelEditor);
    // The log also holds the entry from the first shell, so the newest one is read with `back()`.
    EXPECT_EQ(editors->made_for.back(),
              fmt::format("0 {}", zoomfray::combat::special::for_character("").power));
}

TEST_F(ShellTest, WithoutAnEditorFactoryTheLevelEditorRowChangesNothing) {
    Shell &s = make(testkit::roster_fighters(4), 3, std::nullopt, false);
    s.menu_cursor = 3;
    EXPECT_EQ(s.activate(Item::LevelEditor), Request::None);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_EQ(s.menu_cursor, 3u);
    EXPECT_FALSE(s.editor);
    // With no editor open there is nobody to ask, so quitting is allowed at once.
    EXPECT_TRUE(s.confirm_quit());
}

TEST_F(ShellTest, TheEditorsHandOff) {
    Shell &s = make();
    s.menu_cursor = 2;
    // The shell takes ownership of the editor. Its calls stay readable through `editors`, which
    // the fixture holds as well.
    s.open_editor(std::make_unique<testkit::RecordingEditor>(editors, "arena.world"));
    EXPECT_EQ(s.screen, Screen::Editor);
    EXPECT_EQ(s.menu_cursor, 0u);
    EXPECT_EQ(s.title(), "arena.world — Zoomfray — Level Editor");

    // Restart and Back to Editor from the paused play test.
    s.go_to(Screen::EditorTestPaused);
    EXPECT_EQ(s.title(), "arena.world — Zoomfray — Level Editor");
    // From the paused play test, Restart only resets the run, while Back to Editor switches
    // editing on. Both end on the editor screen, so the recorded calls are what tells them apart.
    s.activate(Item::Restart);
    EXPECT_EQ(s.screen, Screen::Editor);
    s.go_to(Screen::EditorTestPaused);
    s.activate(Item::BackToEditor);
    EXPECT_EQ(s.screen, Screen::Editor);
    EXPECT_EQ(editors->calls, (std::vector<std::string>{"reset", "editing on"}));
    editors->calls.clear();

    // Title Screen asks first: a refusal changes nothing, a pass goes back to editing and to the title.
    s.go_to(Screen::EditorTestPaused);
    s.menu_cursor = 4;
    // Answers are used up in order: the first request to leave is refused, the second is granted.
    editors->discard_answers = {false, true};
    s.activate(Item::TitleScreen);
    EXPECT_EQ(s.screen, Screen::EditorTestPaused);
    EXPECT_EQ(s.menu_cursor, 4u);
    s.activate(Item::TitleScreen);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_TRUE(s.editor); // the editor stays open
    // The question is asked twice, but "editing on" appears once, after the pass; a refused exit
    // must not end the play test.
    EXPECT_EQ(editors->calls,
              (std::vector<std::string>{"discard Leave editor", "discard Leave editor", "editing on"}));

    // Quitting asks the editor too.
    editors->calls.clear();
    // One refusal is queued for two questions. The second finds the queue empty, and the recording
    // editor then agrees.
    editors->discard_answers = {false};
    EXPECT_FALSE(s.confirm_quit());
    EXPECT_TRUE(s.confirm_quit());
    EXPECT_EQ(editors->calls, (std::vector<std::string>{"discard Quit", "discard Quit"}));

    // A window event the editor answers with "leave" goes to the title.
    s.go_to(Screen::Editor);
    editors->input_answers = {false, true};
    const hostloop::WindowEvent event = hostloop::event::Focused{true};
    s.editor_event(event, {}, hd);
    EXPECT_EQ(s.screen, Screen::Editor);
    s.editor_event(event, {}, hd);
    EXPECT_EQ(s.screen, Screen::Title);
}

TEST_F(ShellTest, FighterNamesShownFightersAndBestTimes) {
    std::vector<Fighter> fighters = testkit::roster_fighters(2);
    // A fighter with a null last field, outside the roster. It ends up at index 2 in a closing
    // category of its own, "Fighters".
    fighters.push_back(Fighter{"loose", "Loose", vellum::Shapes{}, nullptr});
    Shell &s = make(std::move(fighters), 3);
    EXPECT_EQ(s.fighter_name("darkelf"), "Quorrin");
    EXPECT_EQ(s.fighter_name("gummet"), "Gummet"); // the first fighter with that entrant id
    // An unknown id comes back unchanged, so there is always something to display.
    EXPECT_EQ(s.fighter_name("nobody"), "nobody");
    ASSERT_EQ(s.categories.back(), (zoomfray::shell::lobby::Category{{2}, "Fighters"}));

    s.lobby.current = 2;
    EXPECT_EQ(s.shown_fighters(), std::vector<std::size_t>{2});
    // Far beyond the last category. The list must still show a valid page instead of indexing out
    // of bounds, and with no categories at all it is empty.
    s.lobby.focused_category = 9;
    EXPECT_EQ(s.shown_fighters(), std::vector<std::size_t>{2});
    s.categories.clear();
    EXPECT_TRUE(s.shown_fighters().empty());

    // Times are stored by level key and asked for by index: index 1 leads to 1-2-level. Index 0
    // has no time and index 3 is past the three levels; both give no value.
    s.save.best["1-2-level"] = 41.5f;
    EXPECT_EQ(s.best_time(1), 41.5f);
    EXPECT_EQ(s.best_time(0), std::nullopt);
    EXPECT_EQ(s.best_time(3), std::nullopt);
}

TEST_F(ShellTest, APressOnAMenuRowHighlightsAndConfirmsIt) {
    Shell &s = make();
    // The rows start at 0.32 of the height, 230.4, and repeat every 62, so row 1 begins at 292.4
    // and this point lies 20 below its top. The point at 230.4 + 57 = 287.4 further down falls
    // into the gap before row 1.
    const Vector row1{640.0f, 0.32f * 720.0f + 62.0f + 20.0f};
    EXPECT_EQ(s.pointer_pressed(hd, row1), MenuNav::of(MenuAction::Confirm));
    EXPECT_EQ(s.menu_cursor, 1u);
    // Reading the cues also empties the record, so each check covers just the actions since the
    // previous one; "-" means that nothing was played.
    EXPECT_EQ(audio->take_cues(), "0:0");
    EXPECT_EQ(s.pointer_pressed(hd, row1), MenuNav::of(MenuAction::Confirm)); // already highlighted: no cue
    EXPECT_EQ(audio->take_cues(), "-");
    // Between two rows, and off the list: nothing.
    EXPECT_EQ(s.pointer_pressed(hd, {640.0f, 0.32f * 720.0f + 57.0f}), MenuNav{});
    EXPECT_EQ(s.pointer_pressed(hd, {10.0f, 300.0f}), MenuNav{});
    s.pointer_moved(hd, {640.0f, 0.32f * 720.0f + 3 * 62.0f + 1.0f});
    EXPECT_EQ(s.menu_cursor, 3u);
    EXPECT_EQ(audio->take_cues(), "0:0");

    // Play screens and the editor take no pointer.
    for (const Screen screen : {Screen::LevelPlay, Screen::VersusPlay, Screen::Editor}) {
        // Entering a screen puts the cursor at 0, so any reaction to the pointer over row 1 would
        // be visible as a 1.
        s.go_to(screen);
        s.pointer_moved(hd, row1);
        EXPECT_EQ(s.pointer_pressed(hd, row1), MenuNav{});
        EXPECT_EQ(s.menu_cursor, 0u);
    }
    EXPECT_EQ(audio->take_cues(), "-");
}

TEST_F(ShellTest, TheLevelListAndTheArenaCards) {
    Shell &s = make(testkit::roster_fighters(4), 10);
    s.go_to(Screen::StageSelect);
    s.menu_cursor = 9;
    // The list scrolls to keep the cursor on row 9 in view. The point hits the second visible row,
    // and the result is its index in the whole list, 4, not its place on the screen.
    EXPECT_EQ(s.pointer_target(hd, {436.0f, 270.0f}), 4u); // rows 3 to 9 show
    EXPECT_EQ(s.pointer_target(hd, {436.0f, 210.0f}), std::nullopt);
    EXPECT_EQ(s.pointer_target(hd, {640.0f, 250.0f}), std::nullopt);

    // Two slots joined: the arena cards.
    s.arenas = some_levels(6);
    s.menu_cursor = 0;
    // The same stage screen now offers arenas instead of campaign levels, because two players have
    // joined.
    s.lobby.slots = {{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}};
    EXPECT_EQ(s.pointer_target(hd, {400.0f, 400.0f}), 5u);
    EXPECT_EQ(s.pointer_target(hd, {100.0f, 350.0f}), 0u);
    EXPECT_EQ(s.pointer_pressed(hd, {400.0f, 400.0f}), MenuNav::of(MenuAction::Confirm));
    EXPECT_EQ(s.menu_cursor, 5u);
}

TEST_F(ShellTest, TheMouseMovesOnlyTheArrowKeysPlayersFighter) {
    Shell &s = make(testkit::roster_fighters(8));
    s.go_to(Screen::FighterSelect);
    const auto shown = s.shown_fighters();
    // Stops the test here if the page is too short, since `shown[1]` is read below.
    ASSERT_GE(shown.size(), 2u);
    const Vector cell1{418.0f + 10.0f, 194.4f + 10.0f};

    // Nobody joined: the lobby's own fighter.
    s.pointer_moved(hd, cell1);
    EXPECT_EQ(s.lobby.current, shown[1]);
    EXPECT_EQ(audio->take_cues(), "0:0");

    // Both players start on the same fighter, with the arrow-key player second, so the checks show
    // that the slot is found by its device and not by its position.
    s.lobby.slots = {{shown[0], Device::letter_keys(), false}, {shown[0], Device::arrow_keys(), false}};
    s.pointer_moved(hd, cell1);
    EXPECT_EQ(s.lobby.slots[0].fighter, shown[0]);
    EXPECT_EQ(s.lobby.slots[1].fighter, shown[1]);
    EXPECT_EQ(s.lobby.cursor, 1u);
    EXPECT_EQ(audio->take_cues(), "0:0");
    s.pointer_moved(hd, cell1); // unchanged: no cue
    EXPECT_EQ(audio->take_cues(), "-");

    s.lobby.slots[1].ready = true;
    // This point lies in cell 0, one column of 228 to the left of cell 1. Without the ready flag
    // the slot would change to `shown[0]`; a ready player's choice is locked.
    s.pointer_moved(hd, {190.0f + 10.0f, 204.4f});
    EXPECT_EQ(s.lobby.slots[1].fighter, shown[1]);
    EXPECT_EQ(audio->take_cues(), "-");
}

TEST_F(ShellTest, ClicksOnTheFighterGridAndTheCategoryArrows) {
    Shell &s = make(testkit::roster_fighters(14));
    s.go_to(Screen::FighterSelect);
    // Paging needs a second category; fourteen fighters are enough to fill two.
    ASSERT_EQ(s.categories.size(), 2u);
    const auto page0 = s.shown_fighters();

    // The right arrow: from L0 + B − 0.084 H to L0 + B, 0.19 H to 0.26 H.
    const Vector right_arrow{380.0f + 520.0f - 5.0f, 0.19f * 720.0f + 5.0f};
    // In numbers the arrow spans x from 839.52 to 900 and y from 136.8 to 187.2, and the point is
    // (895, 141.8). An empty result is expected although the page turns: the press has already
    // been handled, and no menu action is left for the caller.
    EXPECT_EQ(s.pointer_pressed(hd, right_arrow), MenuNav{});
    EXPECT_EQ(s.lobby.category(s.categories), 1u);
    EXPECT_EQ(audio->take_cues(), "0:0");
    EXPECT_EQ(s.pointer_pressed(hd, {380.0f + 2.0f, 0.19f * 720.0f + 2.0f}), MenuNav{}); // the left arrow
    EXPECT_EQ(s.shown_fighters(), page0);
    EXPECT_EQ(audio->take_cues(), "0:0");

    // A cell readies the pointer's player with cue 1; a second click starts, without a cue.
    const Vector cell2{646.0f + 5.0f, 194.4f + 5.0f};
    EXPECT_EQ(s.pointer_pressed(hd, cell2), MenuNav{});
    // Nobody had joined, so one click does three things: it joins the arrow-key player, picks the
    // third fighter of the page and marks the slot ready.
    EXPECT_EQ(s.lobby.slots, (std::vector<Slot>{{page0[2], Device::arrow_keys(), true}}));
    EXPECT_EQ(audio->take_cues(), "1:0");
    EXPECT_EQ(s.pointer_pressed(hd, cell2), MenuNav::of(MenuAction::Confirm));
    EXPECT_EQ(audio->take_cues(), "-");
    EXPECT_EQ(s.pointer_pressed(hd, {5.0f, 5.0f}), MenuNav{});

    // One page only: the arrows do nothing, silently.
    Shell &single = make(testkit::roster_fighters(1));
    single.go_to(Screen::FighterSelect);
    EXPECT_EQ(single.pointer_pressed(hd, right_arrow), MenuNav{});
    EXPECT_EQ(audio->take_cues(), "-");
}

TEST_F(ShellTest, ToastsReplaceEachOther) {
    Shell &s = make();
    s.show_toast("one");
    // Aged by hand, so that an age of 0 afterwards shows the second toast starting its own time
    // and not inheriting the first one's.
    s.toast_age = 1.0f;
    s.show_toast("two");
    EXPECT_EQ(s.toast, "two");
    EXPECT_FLOAT_EQ(s.toast_age, 0.0f);
}

} // namespace
