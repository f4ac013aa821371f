// The game object over the real shell: menu presses from keys, pad buttons and sticks, the polled devices,
// the pointer with its cue, and the debug toggles' toast.
#include <zoomfray/game/game.hpp>
#include <zoomfray/game/live_shell.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <loopkit/clock.hpp>
#include <padmap/scripted.hpp>
#include <testkit/shell.hpp>

namespace {

using namespace std::chrono_literals;
using padmap::gamepad::Axis;
using padmap::gamepad::Button;
using padmap::key::Key;
using zoomfray::game::Game;
using zoomfray::game::LiveShell;
using zoomfray::game::Modifiers;
using zoomfray::shell::Screen;
namespace event = hostloop::event;

struct NoWindows final : hostloop::WindowMap {
    bool contains(hostloop::WindowId) const override { return false; }
    void set_title(hostloop::WindowId, std::string_view) override {}
    void set_fullscreen(hostloop::WindowId, bool) override {}
    void resize_canvas(hostloop::WindowId, std::uint32_t, std::uint32_t) override {}
};

struct NoLoop final : hostloop::ActiveEventLoop {
    void exit() override {}
    bool exiting() const override { return false; }
    void request_redraw(hostloop::WindowId) override {}
};

struct LiveGame : testing::Test {
    std::shared_ptr<loopkit::ManualClock> clock = std::make_shared<loopkit::ManualClock>();
    padmap::gamepad::ScriptedPads pads;
    testkit::RecordingShell recording = testkit::recording_shell(testkit::roster_fighters(3));
    zoomfray::shell::Shell *shell = recording.shell.get();
    std::optional<Game> game;
    NoWindows windows;
    NoLoop loop;
    Modifiers modifiers;

    void SetUp() override {
        pads.connect(7);
        game.emplace(std::make_unique<LiveShell>(std::move(recording.shell)),
                     padmap::controls::Controls::with_library(pads.library(), 0.15f), clock);
        send(event::Resized{1280, 720});
        step(); // the pad's connection
    }
    // One frame of one step.
    void step() {
        clock->advance(16'666'667ns);
        game->update(1.0f / 60.0f);
    }
    void send(const hostloop::WindowEvent &e) { game->input(1, e, loop, modifiers, windows); }
    void tap(Key key) {
        send(event::KeyboardInput{key, true, false});
        step();
        send(event::KeyboardInput{key, false, false});
        step();
    }
    // The pad's left stick read at height y (downwards) for one step: the pad reports it beyond the
    // game's 0.2 dead zone, which the controls take off the length.
    void stick(float y) {
        const float raw = y == 0.0f ? 0.0f : (y < 0.0f ? -1.0f : 1.0f) * (0.2f + 0.8f * std::fabs(y));
        pads.move(7, Axis::LeftStickY, -raw);
        step();
    }
};

TEST_F(LiveGame, TheStickAndPadButtonsMoveAndConfirmTheTitleMenu) {
    ASSERT_EQ(shell->screen, Screen::Title);
    stick(-0.6f);
    EXPECT_EQ(shell->menu_cursor, 6u); // from Play up to Quit
    stick(-0.6f);
    EXPECT_EQ(shell->menu_cursor, 6u); // held: no second press
    // While pushed, the pad's device state carries the stick's up flag as lobby control 2.
    ASSERT_EQ(shell->devices.size(), 6u);
    EXPECT_EQ(shell->devices[2].device, zoomfray::versus::device::Device::gamepad(0));
    EXPECT_NE(shell->devices[2].controls & zoomfray::shell::lobby::control::up, 0);
    stick(0.0f);
    stick(0.6f);
    EXPECT_EQ(shell->menu_cursor, 0u);
    stick(0.0f);
    tap(Key::KeyS); // the menu keys of the letter side
    EXPECT_EQ(shell->menu_cursor, 1u);
    pads.press(7, Button::South);
    step();
    EXPECT_EQ(shell->screen, Screen::FighterSelect);
    EXPECT_EQ(shell->lobby_mode, zoomfray::shell::LobbyMode::Arcade);
    pads.release(7, Button::South);
    step();
    tap(Key::Escape); // back to the title with the lobby empty
    EXPECT_EQ(shell->screen, Screen::Title);
}

TEST_F(LiveGame, APointerOverARowMovesTheCursorWithCueZeroAndAClickConfirmsIt) {
    const quadrel::vector::Vector view{1280.0f, 720.0f};
    std::optional<quadrel::vector::Vector> over_settings;
    for (float y = 0.0f; y < 720.0f && !over_settings; y += 2.0f) {
        for (float x = 0.0f; x < 1280.0f && !over_settings; x += 8.0f) {
            if (shell->pointer_target(view, {x, y}) == 4u) {
                over_settings = quadrel::vector::Vector{x, y};
            }
        }
    }
    ASSERT_TRUE(over_settings);
    recording.audio->played.clear();
    send(event::CursorMoved{1.0f, 1.0f}); // where the pointer rests as the window opens
    send(event::CursorMoved{over_settings->x, over_settings->y});
    EXPECT_EQ(shell->menu_cursor, 4u);
    EXPECT_EQ(recording.audio->take_cues(), "0:0");
    send(event::CursorMoved{over_settings->x, over_settings->y});
    EXPECT_EQ(recording.audio->take_cues(), "-"); // nothing changed
    send(event::MouseInput{event::MouseButton::Left, true});
    EXPECT_EQ(shell->screen, Screen::Title); // the press waits for the next step
    step();
    EXPECT_EQ(shell->screen, Screen::Settings);
}

TEST_F(LiveGame, DebugTogglesToastOnlyWithTheDebugSettingOn) {
    tap(Key::F2);
    EXPECT_FALSE(shell->toast);
    shell->save.debug = true;
    tap(Key::F2);
    EXPECT_EQ(shell->toast, "Debug: toggled jump");
}

} // namespace
