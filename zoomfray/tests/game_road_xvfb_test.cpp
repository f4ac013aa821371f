// The game road in a real 1280x720 window under Xvfb, in a fixture working directory: a hook after each
// presented frame pushes SDL key events and drives a virtual gamepad through the title, settings and
// credits, a versus match of two keyboard players, an arcade match and a campaign level, waiting for
// each screen and taking a screenshot of it; the sound goes to SDL's disk driver.
#include <zoomfray/game/road.hpp>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <zoomfray/editor/editor.hpp>
#include <zoomfray/shell/screen_list.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/world/world.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zoomfray::game::FrameView;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::markers::Marker;
using Clock = std::chrono::steady_clock;

World box(float left, float right, float bottom) {
    World world;
    world.layers = {GroundLayer{{GroundObject{{{left, 0}, {right, 0}, {right, bottom}, {left, bottom}},
                                              {zoomfray::world::ground::GroundKind::Solid}}}}};
    return world;
}

// Flat levels with the goal a short run right of the spawn, and a box arena.
void write_fixture(const fs::path &dir) {
    World level = box(-4000, 4000, 100);
    level.markers.spawn = Marker{{0, -1}, 0};
    level.markers.goal = Marker{{500, -1}, 0};
    fs::create_directories(dir / "assets" / "levels");
    fs::create_directories(dir / "assets" / "arenas");
    for (const char *name : {"1-1-first", "1-2-second"}) {
        ASSERT_TRUE(zoomfray::world::write_world_file(level, dir / "assets" / "levels" /
                                                                 (std::string(name) + ".world")));
    }
    ASSERT_TRUE(
        zoomfray::world::write_world_file(box(-200, 200, 100), dir / "assets" / "arenas" / "1-box.world"));
}

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One step of the drive: an action, then a wait for a state of the shell, bounded in real time.
struct Task {
    std::string what;
    std::function<void(const Shell &)> act;
    std::function<bool(const Shell &)> until;
    std::chrono::seconds bound = 30s;
};

class Driver {
public:
    explicit Driver(fs::path shots) : shots_(std::move(shots)) {}

    std::deque<Task> tasks;
    std::string failure;
    std::vector<std::string> screenshots;
    std::vector<std::string> seen_toasts;

    bool operator()(const FrameView &view) {
        window_ = view.window;
        if (view.shell.toast && (seen_toasts.empty() || seen_toasts.back() != *view.shell.toast)) {
            seen_toasts.push_back(*view.shell.toast);
        }
        if (view.shell.menu_cursor != last_cursor_) {
            last_cursor_ = view.shell.menu_cursor;
            cursors_ += fmt::format(" {}@{:.2f}", last_cursor_, view.shell.clock);
        }
        while (!tasks.empty()) {
            Task &task = tasks.front();
            if (!started_) {
                started_ = Clock::now();
                if (task.act) {
                    task.act(view.shell);
                }
            }
            if (!task.until || task.until(view.shell)) {
                tasks.pop_front();
                started_.reset();
                continue;
            }
            if (Clock::now() - *started_ > task.bound) {
                std::string slots;
                for (const auto &slot : view.shell.lobby.slots) {
                    slots += slot.ready ? "R" : "-";
                }
                failure =
                    fmt::format(
                        "{}: still waiting on screen {} (cursor {}, lobby slots {}, toast {}) after {} s",
                        task.what, zoomfray::shell::name(view.shell.screen), view.shell.menu_cursor, slots,
                        view.shell.toast.value_or("none"), task.bound.count()) +
                    cursors_;
                return false;
            }
            return true;
        }
        return false; // all done
    }

    hostloop::WindowId window() const { return window_; }

    // A key event with the key's symbol in the US layout and the modifiers held.
    void key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    // A screenshot of the whole X screen, taken while the frame just presented is shown.
    void shoot(const std::string &name) {
        const auto png = (shots_ / (name + ".png")).string();
        const auto shot = testkit::run_command(fmt::format("import -window root '{}'", png));
        screenshots.push_back(shot.status == 0 ? png : "import failed: " + shot.out);
    }

private:
    fs::path shots_;
    hostloop::WindowId window_ = 0;
    std::optional<Clock::time_point> started_;
    std::size_t last_cursor_ = 0;
    std::string cursors_;
};

// Task lists in the words of the drive.
class Script {
public:
    explicit Script(Driver &driver) : d_(driver) {}

    // Waits for a state, with nothing done.
    void wait(std::string what, std::function<bool(const Shell &)> until, std::chrono::seconds bound = 30s) {
        d_.tasks.push_back({std::move(what), {}, std::move(until), bound});
    }
    // Waits for `count` game steps.
    void steps(int count) { wait("steps", steps_from_now(count)); }
    // Holds a key for a few steps, so that the lobby sees it held, then releases it and waits.
    void tap(SDL_Scancode code, std::string what, std::function<bool(const Shell &)> until) {
        hold(code, "key held", steps_from_now(3));
        wait(std::move(what), std::move(until));
    }
    // Holds a key down until the state is reached, then releases it.
    void hold(SDL_Scancode code, std::string what, std::function<bool(const Shell &)> until,
              std::chrono::seconds bound = 30s) {
        d_.tasks.push_back(
            {std::move(what), [this, code](const Shell &) { d_.key(code, true); }, std::move(until), bound});
        // The release gets steps of its own: a press of the same key in the frame of its release would
        // leave the key held through both, and the lobby sees presses only as held-mask edges.
        d_.tasks.push_back(
            {"key up", [this, code](const Shell &) { d_.key(code, false); }, steps_from_now(2)});
    }
    // Presses a key with Control held, waits, then lets go of both.
    void control_tap(SDL_Scancode code, std::string what, std::function<bool(const Shell &)> until) {
        d_.tasks.push_back({"control down",
                            [this](const Shell &) { d_.key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL); },
                            steps_from_now(2)});
        d_.tasks.push_back({std::move(what), [this, code](const Shell &) { d_.key(code, true, KMOD_LCTRL); },
                            std::move(until)});
        d_.tasks.push_back(
            {"key up", [this, code](const Shell &) { d_.key(code, false, KMOD_LCTRL); }, steps_from_now(2)});
        d_.tasks.push_back(
            {"control up", [this](const Shell &) { d_.key(SDL_SCANCODE_LCTRL, false); }, steps_from_now(2)});
    }
    void act(std::function<void(const Shell &)> action) {
        d_.tasks.push_back({"act", std::move(action), {}});
    }
    void shoot(std::string name) {
        d_.tasks.push_back({"screenshot", [this, name](const Shell &) { d_.shoot(name); }, {}});
    }

private:
    // A wait that is over `count` steps after its first look at the shell.
    static std::function<bool(const Shell &)> steps_from_now(int count) {
        return [from = std::optional<float>(), count](const Shell &sh) mutable {
            if (!from) {
                from = sh.clock;
            }
            return sh.clock >= *from + static_cast<float>(count) / 60.0f - 0.001f;
        };
    }

    Driver &d_;
};

std::function<bool(const Shell &)> on(Screen screen) {
    return [screen](const Shell &s) { return s.screen == screen; };
}
std::function<bool(const Shell &)> cursor_at(std::size_t row) {
    return [row](const Shell &s) { return s.menu_cursor == row; };
}
// A versus match whose fight has begun.
bool fighting(const Shell &s) {
    return s.screen == Screen::VersusPlay && s.versus &&
           (!s.versus->intro || s.versus->intro->clock >= zoomfray::ui::intro::MatchIntro::fight_at);
}

// The largest absolute sample of the raw stereo float file, as sox measures it.
std::optional<double> sox_peak(const fs::path &file) {
    const auto stat = testkit::run_command(
        fmt::format("sox -t raw -r 44100 -e floating-point -b 32 -c 2 '{}' -n stat", file.string()));
    double peak = -1.0;
    for (const char *label : {"Maximum amplitude:", "Minimum amplitude:"}) {
        const auto at = stat.out.find(label);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        const double value = std::abs(std::strtod(stat.out.c_str() + at + std::strlen(label), nullptr));
        peak = std::max(peak, value);
    }
    return peak;
}

// Distinct colours in a screenshot, counted up to a few: a drawn screen has many.
std::size_t colours(const std::string &png) {
    const auto out = testkit::run_command(fmt::format("convert '{}' -format %k info:", png));
    return out.status == 0 ? static_cast<std::size_t>(std::strtoul(out.out.c_str(), nullptr, 10)) : 0;
}

TEST(GameRoadWindow, TheMenusAVersusMatchAnArcadeMatchAndALevelInARealWindow) {
    const fs::path dir = testkit::scratch_dir("game_road_xvfb");
    write_fixture(dir);
    if (HasFatalFailure()) {
        return;
    }
    fs::create_directories(dir / "shots");
    const fs::path sound = dir / "sound.f32";
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);

    Driver driver(dir / "shots");
    Script s(driver);
    SDL_Joystick *pad = nullptr;
    int pad_index = -1;
    // The stick as the game reads it: the pad reports it beyond the game's 0.2 dead zone, which the
    // controls take off the length.
    const auto stick_y = [&](float y) {
        const float raw = y == 0.0f ? 0.0f : (y < 0.0f ? -1.0f : 1.0f) * (0.2f + 0.8f * std::fabs(y));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(raw * 32767.0f));
    };
    std::uint8_t jump_before = 0;
    std::uint8_t jump_after = 0;
    std::string save_after_volume;
    std::string editor_title;
    bool still_testing = false;

    // Title: the virtual pad's stick moves the cursor up from Play to Quit and down again.
    s.wait("the title", on(Screen::Title));
    // Xvfb's pointer rests in the middle of the screen, over a title row it picks when it enters the
    // window: it moves over Play and then off every row.
    const auto play = zoomfray::ui::layout::list_row(Screen::Title, {1280.0f, 720.0f}, 0);
    s.act([&, play](const Shell &) {
        SDL_WarpMouseInWindow(SDL_GetWindowFromID(driver.window()), static_cast<int>(play.x + play.w / 2.0f),
                              static_cast<int>(play.y + play.h / 2.0f));
    });
    s.wait("the pointer over Play", cursor_at(0));
    s.act([&](const Shell &) { SDL_WarpMouseInWindow(SDL_GetWindowFromID(driver.window()), 1279, 719); });
    s.steps(10);
    s.act([&](const Shell &) {
        pad_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        pad = pad_index >= 0 ? SDL_JoystickOpen(pad_index) : nullptr;
    });
    s.steps(10);
    s.shoot("title");
    s.act([&](const Shell &) { stick_y(-0.6f); });
    s.wait("stick up to Quit", cursor_at(6));
    s.act([&](const Shell &) { stick_y(0.0f); });
    s.steps(3);
    s.act([&](const Shell &) { stick_y(0.6f); });
    s.wait("stick down to Play", cursor_at(0));
    s.act([&](const Shell &) { stick_y(0.0f); });
    s.steps(3);

    // Settings: the pad's button 0 confirms; Right raises the volume; Show Debug on; then Credits.
    for (std::size_t row = 1; row <= 4; ++row) {
        s.tap(SDL_SCANCODE_DOWN, "down to Settings", cursor_at(row));
    }
    s.act([&](const Shell &) { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1); });
    s.wait("the pad confirms Settings", on(Screen::Settings));
    s.act([&](const Shell &) { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0); });
    s.steps(3);
    s.tap(SDL_SCANCODE_RIGHT, "volume up", [](const Shell &sh) { return sh.save.volume > 0.85f; });
    s.act([&](const Shell &) { save_after_volume = read_file(dir / "data" / "zoomfray" / "save.txt"); });
    for (std::size_t row = 1; row <= 3; ++row) {
        s.tap(SDL_SCANCODE_DOWN, "down to Show Debug", cursor_at(row));
    }
    s.tap(SDL_SCANCODE_RETURN, "Show Debug on", [](const Shell &sh) { return sh.save.debug; });
    s.shoot("settings");
    s.tap(SDL_SCANCODE_ESCAPE, "back to the title", on(Screen::Title));
    for (std::size_t row = 1; row <= 5; ++row) {
        s.tap(SDL_SCANCODE_DOWN, "down to Credits", cursor_at(row));
    }
    s.tap(SDL_SCANCODE_RETURN, "the credits", on(Screen::Credits));
    s.shoot("credits");
    s.tap(SDL_SCANCODE_RETURN, "back from the credits", on(Screen::Title));

    // Versus: two keyboard players join and get ready, the box arena, a pause, and P1 runs off the box
    // until out of stocks.
    s.tap(SDL_SCANCODE_RETURN, "Play", on(Screen::FighterSelect));
    s.steps(3);
    const auto slots = [](std::size_t n, bool ready) {
        return [n, ready](const Shell &sh) {
            if (sh.lobby.slots.size() != n) {
                return false;
            }
            for (const auto &slot : sh.lobby.slots) {
                if (slot.ready != ready) {
                    return false;
                }
            }
            return true;
        };
    };
    s.tap(SDL_SCANCODE_RETURN, "P1 joins", slots(1, false));
    s.tap(SDL_SCANCODE_SPACE, "P2 joins", slots(2, false));
    s.tap(SDL_SCANCODE_RETURN, "P1 ready", [](const Shell &sh) { return sh.lobby.slots[0].ready; });
    s.tap(SDL_SCANCODE_SPACE, "P2 ready", slots(2, true));
    s.shoot("fighter-select");
    s.tap(SDL_SCANCODE_RETURN, "start", on(Screen::StageSelect));
    s.shoot("stage-select-arenas");
    s.tap(SDL_SCANCODE_RETURN, "the box", on(Screen::VersusPlay));
    s.wait("the fight", fighting);
    s.shoot("versus-play");
    s.tap(SDL_SCANCODE_ESCAPE, "pause", on(Screen::VersusPaused));
    s.shoot("versus-paused");
    s.tap(SDL_SCANCODE_RETURN, "resume", on(Screen::VersusPlay));
    s.hold(SDL_SCANCODE_LEFT, "P1 out of stocks", on(Screen::VersusResults), 180s);
    s.shoot("versus-results");
    s.tap(SDL_SCANCODE_UP, "up to Title Screen", cursor_at(2));
    s.tap(SDL_SCANCODE_RETURN, "the title again", on(Screen::Title));

    // Arcade: one keyboard player against the ladder's first CPU, off the box the same way.
    s.tap(SDL_SCANCODE_DOWN, "down to Arcade", cursor_at(1));
    s.tap(SDL_SCANCODE_RETURN, "Arcade", on(Screen::FighterSelect));
    s.steps(3);
    s.tap(SDL_SCANCODE_RETURN, "P1 joins", slots(1, false));
    s.tap(SDL_SCANCODE_RETURN, "the arcade match", on(Screen::VersusPlay));
    s.wait("the fight", fighting);
    s.hold(SDL_SCANCODE_LEFT, "P1 out of stocks", on(Screen::ArcadeResults), 180s);
    s.shoot("arcade-results");
    s.tap(SDL_SCANCODE_DOWN, "down to Title Screen", cursor_at(1));
    s.tap(SDL_SCANCODE_RETURN, "the title again", on(Screen::Title));

    // The level editor: an untitled world, Ctrl+P's play test (its P pauses nothing), the test's pause
    // and back to editing; Escape leaves a clean world for the title.
    for (std::size_t row = 1; row <= 3; ++row) {
        s.tap(SDL_SCANCODE_DOWN, "down to Level Editor", cursor_at(row));
    }
    s.tap(SDL_SCANCODE_RETURN, "the level editor", on(Screen::Editor));
    s.act([&](const Shell &sh) { editor_title = sh.title(); });
    s.steps(10);
    s.shoot("editor");
    const auto play_testing = [](const Shell &sh) { return sh.editor && !sh.editor->editing(); };
    s.control_tap(SDL_SCANCODE_P, "Ctrl+P", play_testing);
    s.steps(10);
    s.act([&](const Shell &sh) { still_testing = sh.screen == Screen::Editor && play_testing(sh); });
    s.shoot("editor-play-test");
    s.tap(SDL_SCANCODE_ESCAPE, "the play test's pause", on(Screen::EditorTestPaused));
    s.shoot("editor-test-paused");
    for (std::size_t row = 1; row <= 3; ++row) {
        s.tap(SDL_SCANCODE_DOWN, "down to Back to Editor", cursor_at(row));
    }
    s.tap(SDL_SCANCODE_RETURN, "Back to Editor",
          [](const Shell &sh) { return sh.screen == Screen::Editor && sh.editor && sh.editor->editing(); });
    s.shoot("editor-back");
    s.tap(SDL_SCANCODE_ESCAPE, "the title from the editor", on(Screen::Title));

    // A level: Play alone, the first level, its pause, a debug toggle, and the run to the goal.
    s.tap(SDL_SCANCODE_RETURN, "Play", on(Screen::FighterSelect));
    s.steps(3);
    s.tap(SDL_SCANCODE_RETURN, "P1 joins", slots(1, false));
    s.tap(SDL_SCANCODE_RETURN, "P1 ready", slots(1, true));
    s.tap(SDL_SCANCODE_RETURN, "start", on(Screen::StageSelect));
    s.shoot("stage-select-levels");
    s.tap(SDL_SCANCODE_RETURN, "the first level", on(Screen::LevelPlay));
    s.steps(30);
    s.shoot("level-play");
    s.tap(SDL_SCANCODE_ESCAPE, "pause", on(Screen::LevelPaused));
    s.shoot("level-paused");
    s.tap(SDL_SCANCODE_RETURN, "resume", on(Screen::LevelPlay));
    const auto jump_bit = [](const Shell &sh) {
        return sh.run && !sh.run->characters.empty() ? sh.run->characters.front().abilities & 0x01 : 0xFF;
    };
    s.act([&](const Shell &sh) { jump_before = static_cast<std::uint8_t>(jump_bit(sh)); });
    s.tap(SDL_SCANCODE_F2, "toggle jump", [](const Shell &sh) { return sh.toast == "Debug: toggled jump"; });
    s.act([&](const Shell &sh) { jump_after = static_cast<std::uint8_t>(jump_bit(sh)); });
    s.shoot("level-toast");
    s.hold(SDL_SCANCODE_RIGHT, "right to the goal", on(Screen::LevelFinished), 60s);
    s.shoot("level-finished");

    const int status = zoomfray::game::game_road({}, false, std::ref(driver));
    if (pad != nullptr) {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(pad_index);
    }
    fs::current_path(previous);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(status, 0);
    ASSERT_EQ(driver.failure, "");
    ASSERT_TRUE(driver.tasks.empty());
    EXPECT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_EQ(save_after_volume, "volume 0.9\nfullscreen off\ndebug off\n");
    const std::string saved = read_file(dir / "data" / "zoomfray" / "save.txt");
    EXPECT_TRUE(saved.starts_with("volume 0.9\nfullscreen off\ndebug on\n")) << saved;
    EXPECT_NE(saved.find("\nbest 1-1-first "), std::string::npos) << saved;
    EXPECT_EQ(editor_title, "Untitled — Zoomfray — Level Editor");
    EXPECT_TRUE(still_testing);
    EXPECT_EQ(jump_before, 1);
    EXPECT_EQ(jump_after, 0);
    EXPECT_NE(std::find(driver.seen_toasts.begin(), driver.seen_toasts.end(), "Debug: toggled jump"),
              driver.seen_toasts.end());
    for (const std::string &shot : driver.screenshots) {
        ASSERT_TRUE(shot.ends_with(".png")) << shot;
        EXPECT_GT(colours(shot), 16u) << shot;
    }
    const auto peak = sox_peak(sound);
    ASSERT_TRUE(peak);
    EXPECT_GT(*peak, 0.01);
    EXPECT_LE(*peak, 1.0);
}

// A world file on the command line, before or after --impact-ko, opens the editor on it at once with
// impact knock-outs on; the window is titled after the file.
TEST(GameRoadWindow, AWorldFileOpensTheEditorOnIt) {
    const fs::path dir = testkit::scratch_dir("game_road_xvfb_world");
    write_fixture(dir);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(zoomfray::world::write_world_file(box(-300, 300, 100), dir / "W"));
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--impact-ko", "W"}, std::vector<std::string>{"W", "--impact-ko"}}) {
        SCOPED_TRACE(args.front());
        std::optional<Screen> first_screen;
        bool impact = false;
        std::string title;
        std::size_t layers = 0;
        const auto started = Clock::now();
        const int status = zoomfray::game::game_road(args, true, [&](const FrameView &view) {
            if (!first_screen) {
                first_screen = view.shell.screen;
                impact = view.shell.impact_ko;
            }
            if (const auto *editor =
                    dynamic_cast<const zoomfray::editor::Editor *>(view.shell.editor.get())) {
                layers = editor->document.value().layers.size();
            }
            title = SDL_GetWindowTitle(SDL_GetWindowFromID(view.window));
            return title.ends_with("Level Editor") ? false : Clock::now() - started < 60s;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(first_screen, Screen::Editor);
        EXPECT_TRUE(impact);
        EXPECT_EQ(title, "W — Zoomfray — Level Editor");
        EXPECT_EQ(layers, 1u);
    }
    fs::current_path(previous);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("XDG_DATA_HOME");
}

} // namespace
