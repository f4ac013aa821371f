/*
 * Feeds window events and hand-set time to a Game and checks what it asks of its shell, windows
 * and event loop. The fake shell answers from plain fields that a test sets beforehand and records
 * the arguments of each step; it shares one log with the fake window map, so a test can compare
 * the order of calls across both. Time moves only when a test advances the manual clock, and frame
 * then makes one update, which may run no step, one or several. Held keys, leftover time and
 * pending requests carry over within a test, so a first frame(0ms) often uses up the opening step
 * before the part that is measured.
 */
#include <zoomfray/game/game.hpp>
#include <zoomfray/game/steps.hpp>

#include <padmap/scripted.hpp>
#include <zoomfray/input/device.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using padmap::key::Key;
using quadrel::vector::Vector;
using zoomfray::game::DeviceState;
using zoomfray::game::Game;
using zoomfray::game::Modifiers;
using zoomfray::game::WindowRequest;
using zoomfray::input::Action;
using zoomfray::versus::device::Device;
namespace event = hostloop::event;
namespace screen = zoomfray::game::screen;
namespace menu = zoomfray::game::menu;

// One simulation period in seconds, the value frame passes to update. The tests' 16'666'666ns is
// this period cut to whole nanoseconds, and 25ms is one and a half periods.
constexpr float dt = 1.0f / 60.0f;

// Arrow-left held on keyboard device 0 shows as bit 0 of its held mask.
struct FakeShell final : zoomfray::game::ShellOps {
    // Borrowed from the fixture, where it is declared first and so outlives the shell. It may be
    // null only while no method that logs is called.
    std::vector<std::string> *log;
    std::uint8_t on = screen::title;
    std::size_t cursor_ = 0;
    // Starts at -1 so that a reset to 0 by the game can be told from a value never set.
    float screen_time = -1.0f;
    bool debug = false;
    bool editor = false;
    // The answer to the discard question: true lets a quit go ahead, false keeps the loop running.
    bool editor_discards = true;
    // The answer of editor_input: true sends the game from the editor back to the title screen.
    bool editor_leaves = false;
    std::uint16_t menu_bits = 0;
    // Appended after the arrow keys in poll_devices, so entry 0 here is entry 1 in the polled list
    // and in devices.
    std::vector<DeviceState> extra_devices;
    // The list as the game hands it back, with the stick actions and menu stick flags it has added
    // to what was polled.
    std::vector<DeviceState> devices;
    // Answers for the coming updates, one taken from the front by each step; once it is empty,
    // each step answers None.
    std::deque<WindowRequest> requests;
    std::optional<std::size_t> target;
    // What lobby_point reports: true means the lobby changed, which the game answers with a sound.
    bool lobby_changes = false;
    std::uint16_t press_bits = 0;
    std::string toast;
    std::vector<std::uint8_t> toggled;

    // The arguments of one update, plus a look at the controls taken during that call.
    struct Step {
        std::uint16_t menu;
        zoomfray::input::Input input;
        float dt;
        float min_side;
        // Sampled inside update, so it shows whether press edges are still there while the step
        // runs; looking after the frame would be too late.
        bool f2_pressed_in_controls;
    };
    std::vector<Step> steps;
    // Set by read_menu and dereferenced by update, so a step has to read the menu before it
    // updates, and the controls must stay in place in between.
    const padmap::controls::Controls *seen = nullptr;

    explicit FakeShell(std::vector<std::string> *log) : log(log) {}

    std::uint8_t screen() const override { return on; }
    void set_screen(std::uint8_t s) override { on = s; }
    std::size_t cursor() const override { return cursor_; }
    void set_cursor(std::size_t c) override { cursor_ = c; }
    void set_screen_time(float t) override { screen_time = t; }
    std::uint16_t read_menu(const padmap::controls::Controls &controls) override {
        seen = &controls;
        log->push_back("menu");
        return menu_bits;
    }
    // The same flags for each gamepad, first and last set; the game is expected to store them as
    // 0b1001 in the device's controls.
    zoomfray::game::StickFlags menu_stick_flags(std::size_t gamepad) const override {
        log->push_back("stick " + std::to_string(gamepad));
        return {1, 0, 0, 1};
    }
    // The arrow keys come from the live controls, so a key event sent by a test reaches the step's
    // input through here. The extra devices repeat their fixed masks at each poll until the test
    // changes them.
    std::vector<DeviceState> poll_devices(const padmap::controls::Controls &controls) override {
        log->push_back("poll");
        std::vector<DeviceState> out;
        out.push_back(
            {.device = Device::arrow_keys(),
             .actions = controls.held().contains(Key::ArrowLeft) ? std::uint16_t{1} : std::uint16_t{0}});
        out.insert(out.end(), extra_devices.begin(), extra_devices.end());
        return out;
    }
    void set_devices(std::vector<DeviceState> d) override {
        log->push_back("devices");
        devices = std::move(d);
    }
    void set_view_size(Vector) override { log->push_back("view"); }
    bool debug_enabled() const override { return debug; }
    void toggle_abilities(std::uint8_t mask) override {
        log->push_back("toggle");
        toggled.push_back(mask);
    }
    void show_toast(std::string text) override {
        log->push_back("toast");
        toast = std::move(text);
    }
    WindowRequest update(std::uint16_t m, const zoomfray::input::Input &input, float step,
                         float side) override {
        log->push_back("update");
        // Recorded before the answer is chosen, so a step that makes a request is counted like the
        // others.
        steps.push_back({m, input, step, side, seen->pressed().contains(Key::F2)});
        if (requests.empty()) {
            return WindowRequest::None;
        }
        const auto r = requests.front();
        requests.pop_front();
        return r;
    }
    // Ignores both positions: when target is set, the pointer is on that row wherever it is. It
    // writes no log entry, so exact log comparisons do not show these queries.
    std::optional<std::size_t> pointer_target(Vector, Vector) override { return target; }
    bool lobby_point(std::size_t card) override {
        log->push_back("lobby " + std::to_string(card));
        return lobby_changes;
    }
    std::uint16_t pointer_pressed(Vector, Vector) override {
        log->push_back("press");
        return press_bits;
    }
    // std::to_string prints six decimals, so a scale of 1 appears in the log as 1.000000, the form
    // the tests count.
    void play_scaled(std::uint8_t cue, std::uint8_t variant, float scale) override {
        log->push_back("cue " + std::to_string(cue) + " " + std::to_string(variant) + " " +
                       std::to_string(scale));
    }
    bool has_editor() const override { return editor; }
    bool editor_confirm_discard(std::string_view title) override {
        log->push_back("confirm " + std::string(title));
        return editor_discards;
    }
    // Logs the position of the event's type within WindowEvent: 5 for CursorMoved and 9 for
    // RedrawRequested. Reordering those types would change the entries the tests expect.
    bool editor_input(const hostloop::WindowEvent &e, Modifiers, Vector) override {
        log->push_back("editor " + std::to_string(e.index()));
        return editor_leaves;
    }
    // Puts the app name it is given at the end, so the window title shows which name the game
    // passed in.
    std::string editor_title(std::string_view app) const override {
        return "*level.world — " + std::string(app);
    }
};

struct FakeWindows final : hostloop::WindowMap {
    std::vector<std::string> *log;
    // The one window in the map, also the default window of send; other ids stand for windows not
    // in the map.
    hostloop::WindowId known = 1;
    explicit FakeWindows(std::vector<std::string> *log) : log(log) {}
    bool contains(hostloop::WindowId w) const override { return w == known; }
    void set_title(hostloop::WindowId w, std::string_view t) override {
        log->push_back("title " + std::to_string(w) + " " + std::string(t));
    }
    void set_fullscreen(hostloop::WindowId w, bool on) override {
        log->push_back((on ? "fullscreen " : "windowed ") + std::to_string(w));
    }
    void resize_canvas(hostloop::WindowId w, std::uint32_t width, std::uint32_t height) override {
        log->push_back("canvas " + std::to_string(w) + " " + std::to_string(width) + "x" +
                       std::to_string(height));
    }
};

// Counts exits instead of keeping a flag, so a test can tell a second exit from the first.
struct FakeLoop final : hostloop::ActiveEventLoop {
    int exits = 0;
    void exit() override { ++exits; }
    bool exiting() const override { return exits > 0; }
    void request_redraw(hostloop::WindowId) override {}
};

// Member order matters here: windows and the shell keep the address of log, so log comes first and
// is destroyed last.
struct GameTest : testing::Test {
    std::vector<std::string> log;
    // Shared with the game, so advancing it here moves the time the game sees.
    std::shared_ptr<loopkit::ManualClock> clock = std::make_shared<loopkit::ManualClock>();
    padmap::gamepad::ScriptedPads pads;
    // A view into the shell that game owns, valid as long as game holds its value.
    FakeShell *shell = nullptr;
    // Optional because the game can be built only in the constructor's body, once the shell exists
    // and its address has been noted.
    std::optional<Game> game;
    FakeWindows windows{&log};
    FakeLoop loop;
    // Kept outside the game: input writes it on ModifiersChanged and gets it back with each later
    // event.
    Modifiers modifiers;

    GameTest() {
        auto owned = std::make_unique<FakeShell>(&log);
        // Taken before the move below, which leaves owned empty.
        shell = owned.get();
        game.emplace(std::move(owned), padmap::controls::Controls::with_library(pads.library(), 0.15f),
                     clock);
    }

    // One update after the given real time.
    std::size_t frame(std::chrono::nanoseconds since_last) {
        // The result is the growth of the recorded steps, so it counts what the shell really ran,
        // not what was planned.
        const auto before = shell->steps.size();
        clock->advance(since_last);
        game->update(dt);
        return shell->steps.size() - before;
    }
    // Passes the event straight to the game without moving the clock or running a step, so several
    // events can fall between two frames.
    void send(const hostloop::WindowEvent &e, hostloop::WindowId window = 1) {
        game->input(window, e, loop, modifiers, windows);
    }
    void key(Key k, bool down, bool repeat = false) { send(event::KeyboardInput{k, down, repeat}); }
    std::size_t count(const std::string &entry) const {
        return static_cast<std::size_t>(std::ranges::count(log, entry));
    }
};

TEST(PlanSteps, RoundsToTheNearestAndKeepsTheRest) {
    struct Case {
        float elapsed, leftover;
        std::uint32_t steps;
        float rest;
    };
    // Elapsed time plus the old leftover is rounded to whole periods, and the rest may be
    // negative: 0.6 of a period runs one step and leaves -0.4, which the following frames pay
    // back. Elapsed time is capped at four periods before the leftover is added, so 1 s (60
    // periods) with 0.25 left over counts as 4.25, runs 4 steps and leaves 0.25.
    const Case cases[] = {
        {0.4f * dt, 0.0f, 0, 0.4f * dt},        {0.6f * dt, 0.0f, 1, 0.6f * dt - dt}, {dt, 0.0f, 1, 0.0f},
        {1.0f, 0.25f * dt, 4, 0.25f * dt},  // a stall: capped at four periods, the leftover kept
        {10.0f, -0.5f * dt, 4, -0.5f * dt}, // 3.5 periods round to 4
        {0.0f, -0.9f * dt, 0, -0.9f * dt},  // negative counts run nothing
        {4.0f * dt, 0.49f * dt, 4, 0.49f * dt},
    };
    for (const auto &c : cases) {
        const auto plan = zoomfray::game::plan_steps(c.elapsed, c.leftover, dt);
        EXPECT_EQ(plan.steps, c.steps) << c.elapsed << " + " << c.leftover;
        // The rests are float sums, so they are compared within a margin that is tiny next to a
        // period of about 0.0167 s.
        EXPECT_NEAR(plan.leftover, c.rest, 1e-7f) << c.elapsed << " + " << c.leftover;
    }
}

TEST(PlanSteps, TheLeftoverIsClampedAndNaNDoesNotStick) {
    // Three periods in debt run nothing and the debt is cut to one period, so a bad leftover
    // cannot hold the game still for long.
    EXPECT_EQ(zoomfray::game::plan_steps(0.0f, -3.0f * dt, dt), (zoomfray::game::StepPlan{0, -dt}));
    EXPECT_EQ(zoomfray::game::plan_steps(0.0f, 9.0f * dt, dt).steps, 4u);
    // The clamp comes after the steps are taken off: 9 periods run the most allowed, 4, and the 5
    // that remain are cut to 4.
    EXPECT_EQ(zoomfray::game::plan_steps(0.0f, 9.0f * dt, dt).leftover, 4.0f * dt);
    // A NaN on either side gives no steps and a leftover of zero. Kept as it is, it would spread
    // into the sum of each later frame and the game would never step again.
    EXPECT_EQ(zoomfray::game::plan_steps(std::nanf(""), 0.0f, dt), (zoomfray::game::StepPlan{0, 0.0f}));
    EXPECT_EQ(zoomfray::game::plan_steps(0.0f, std::nanf(""), dt), (zoomfray::game::StepPlan{0, 0.0f}));
}

TEST_F(GameTest, FramesOneAndAHalfPeriodsApartAlternateTwoAndOneSteps) {
    EXPECT_EQ(frame(0ms), 1u); // the first update runs one step
    std::vector<std::size_t> counts;
    for (int i = 0; i < 40; ++i) {
        counts.push_back(frame(25ms));
    }
    // 1.5 periods round up to 2 steps and leave -0.5; the next frame has -0.5 + 1.5 = 1 period,
    // which is one step with nothing left.
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 1u);
    // In f32, 25 ms lies a hair off 1.5 periods, so the third frame falls on the other side of the half
    // once; from then on the frames alternate 2, 1, 2, 1 for good.
    for (std::size_t i = 3; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i], i % 2 == 1 ? 2u : 1u) << i;
    }
    // No time is lost or made up: 1 + 40 x 1.5 periods in all, give or take the leftover.
    const auto total = 1 + std::accumulate(counts.begin(), counts.end(), std::size_t{0});
    EXPECT_NEAR(static_cast<double>(total), 61.0, 1.0);
    for (const auto &s : shell->steps) {
        // Catching up means more steps, never longer ones, so each step gets the same fixed
        // period.
        EXPECT_EQ(s.dt, dt);
    }
}

TEST_F(GameTest, OnePeriodApartRunsOneStepAFrame) {
    frame(0ms);
    for (int i = 0; i < 10; ++i) {
        // Each frame is two thirds of a nanosecond short of a period; rounding to the nearest
        // still gives one step a frame.
        EXPECT_EQ(frame(16'666'666ns), 1u) << i;
    }
}

TEST_F(GameTest, AStallRunsFourStepsAndKeepsTheLeftover) {
    frame(0ms);
    frame(25ms);
    // The 25 ms frame rounded 1.5 periods up to 2, so the leftover is about -0.5 of a period here.
    const float before = game->leftover();
    // With a leftover of zero, the comparison at the end could not tell keeping it from clearing
    // it.
    EXPECT_NE(before, 0.0f);
    // One second is 60 periods, of which four count; the other 56 are dropped, so the game slows
    // down after a stall instead of racing to catch up.
    EXPECT_EQ(frame(1s), 4u);
    EXPECT_FLOAT_EQ(game->leftover(), before);
}

TEST_F(GameTest, AFrameWithoutStepsPollsNothingAndPointerPressesWait) {
    frame(0ms);
    shell->press_bits = menu::confirm;
    send(event::MouseInput{event::MouseButton::Left, true});
    // The press is asked of the shell when the event arrives, and its bits then wait for a step to
    // take them.
    EXPECT_EQ(game->pending_menu(), menu::confirm);
    log.clear();
    // 5 ms is 0.3 of a period, which rounds to no step. Reading input here would use up edges that
    // no step sees.
    EXPECT_EQ(frame(5ms), 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->pending_menu(), menu::confirm);
    // 5 + 12 = 17 ms is just over one period, so this frame runs the step that takes the waiting
    // press.
    EXPECT_EQ(frame(12ms), 1u);
    EXPECT_EQ(shell->steps.back().menu, menu::confirm);
    // Taken once: a second step must not confirm again from the same click.
    EXPECT_EQ(game->pending_menu(), 0);
}

TEST_F(GameTest, AStepRunsInOrderAndItsEdgesLastExactlyOneStep) {
    shell->debug = true;
    // A gamepad with no actions of its own, there so that the step has a menu stick to ask about.
    shell->extra_devices = {{.device = Device::gamepad(0)}};
    key(Key::F2, true);
    key(Key::ArrowLeft, true);
    frame(0ms);
    // The menu read comes first and the update last. The stick flags have to be known before the
    // device list is handed over, and the debug toggle with its toast takes effect before the step
    // it belongs to.
    const std::vector<std::string> expected{"menu", "poll",   "stick 0", "devices",
                                            "view", "toggle", "toast",   "update"};
    EXPECT_EQ(log, expected);
    ASSERT_EQ(shell->steps.size(), 1u);
    // The controls drop their press edges only after update, so the shell can still see them
    // during the step.
    EXPECT_TRUE(shell->steps[0].f2_pressed_in_controls);
    EXPECT_TRUE(shell->steps[0].input[Action::Left].pressed);
    frame(16'666'666ns);
    ASSERT_EQ(shell->steps.size(), 2u);
    EXPECT_FALSE(shell->steps[1].f2_pressed_in_controls);
    EXPECT_TRUE(shell->steps[1].input[Action::Left].held);
    // Without a new event the key stays held, but its press belonged to the step before.
    EXPECT_FALSE(shell->steps[1].input[Action::Left].pressed);
    // Still one toggle after two steps, although F2 has not been released.
    EXPECT_EQ(shell->toggled, std::vector<std::uint8_t>{0x01});
    key(Key::ArrowLeft, false);
    frame(16'666'666ns);
    EXPECT_TRUE(shell->steps[2].input[Action::Left].released);
}

TEST_F(GameTest, AutoRepeatGivesOnePressEdge) {
    frame(0ms);
    key(Key::ArrowLeft, true);
    frame(16'666'666ns);
    // Repeats arrive as further key-down events for a key that is still held; they keep it held
    // but give no new press edge.
    key(Key::ArrowLeft, true, true);
    key(Key::ArrowLeft, true, true);
    frame(16'666'666ns);
    ASSERT_EQ(shell->steps.size(), 3u);
    EXPECT_TRUE(shell->steps[1].input[Action::Left].pressed);
    EXPECT_FALSE(shell->steps[2].input[Action::Left].pressed);
    EXPECT_TRUE(shell->steps[2].input[Action::Left].held);
}

TEST_F(GameTest, DebugTogglesNeedTheSettingAndStayOutOfTheEditor) {
    key(Key::F2, true);
    frame(0ms);
    EXPECT_TRUE(shell->toggled.empty());
    shell->debug = true;
    shell->on = screen::editor;
    // Released first, so that the press that follows is a fresh one and only the screen can be
    // what stops the toggle.
    key(Key::F2, false);
    key(Key::F2, true);
    frame(16'666'666ns);
    EXPECT_TRUE(shell->toggled.empty());
    shell->on = screen::title;
    key(Key::F2, false);
    key(Key::F2, true);
    key(Key::F1, true);
    frame(16'666'666ns);
    // F2 was pressed before F1, yet F1's mask comes first: toggles within a step follow the game's
    // own key order, not the order of the events.
    EXPECT_EQ(shell->toggled, (std::vector<std::uint8_t>{0xFF, 0x01}));
    EXPECT_EQ(shell->toast, "Debug: toggled jump"); // the last toggle's toast stays
}

// Each extra device holds a different action, so the merged input shows exactly which devices were
// let in.
TEST_F(GameTest, OnlyGamepadZeroAndTheKeyboardsMakeTheSinglePlayerInput) {
    using zoomfray::versus::device::mask_of;
    shell->extra_devices = {
        {.device = Device::letter_keys(), .actions = mask_of(Action::Jump)},
        {.device = Device::gamepad(1), .actions = mask_of(Action::Punch)},
        {.device = Device::gamepad(0), .actions = mask_of(Action::Kick)},
        {.device = Device::computer(zoomfray::versus::device::Level::Easy),
         .actions = mask_of(Action::Special)},
    };
    frame(0ms);
    const auto &input = shell->steps[0].input;
    EXPECT_TRUE(input[Action::Jump].held);
    EXPECT_TRUE(input[Action::Kick].held);
    EXPECT_FALSE(input[Action::Punch].held);
    EXPECT_FALSE(input[Action::Special].held);
    // The mask kept after the step is the same merge, without the second gamepad's punch or the
    // computer player's special.
    EXPECT_EQ(game->previous_buttons(), mask_of(Action::Jump) | mask_of(Action::Kick));
    // The second gamepad reaches the shell through its state, with the menu stick's flags.
    ASSERT_EQ(shell->devices.size(), 5u);
    // Index 2 is the second extra device, since the arrow keys take index 0. Being left out of the
    // single-player input does not remove its actions from its own state.
    EXPECT_EQ(shell->devices[2].actions, mask_of(Action::Punch));
    EXPECT_EQ(shell->devices[2].controls, 0b1001);
    EXPECT_EQ(shell->devices[1].controls, 0); // keyboards take no stick flags
}

TEST_F(GameTest, GamepadSticksReachTheirDeviceStates) {
    // The pad's own id is 10, but as the only pad connected it is read as gamepad 0.
    pads.connect(10);
    pads.move(10, padmap::gamepad::Axis::LeftStickX, -0.9f);
    shell->extra_devices = {{.device = Device::gamepad(0)}, {.device = Device::gamepad(6)}};
    frame(0ms);
    using zoomfray::versus::device::mask_of;
    // The polled state had no actions, so Left was added by the game from the stick, which at -0.9
    // is well past the dead zone.
    EXPECT_EQ(shell->devices[1].actions, mask_of(Action::Left));
    EXPECT_TRUE(shell->steps[0].input[Action::Left].pressed);
    // Gamepad numbers past the stick readers and the menu stick get neither.
    EXPECT_EQ(shell->devices[2].actions, 0);
    EXPECT_EQ(shell->devices[2].controls, 0);
    EXPECT_EQ(count("stick 6"), 0u);
}

TEST_F(GameTest, OnTheEditorScreenOnlyPauseAndTheFirstKeyboardCount) {
    using zoomfray::versus::device::mask_of;
    shell->on = screen::editor;
    shell->menu_bits = menu::pause | menu::confirm | menu::up;
    shell->extra_devices = {{.device = Device::letter_keys(), .actions = mask_of(Action::Jump)}};
    shell->press_bits = menu::confirm;
    // On the editor screen a click goes to the editor, so the screen is switched to the title just
    // long enough to leave a menu press waiting.
    shell->on = screen::title;
    send(event::MouseInput{event::MouseButton::Left, true});
    shell->on = screen::editor;
    key(Key::ArrowLeft, true);
    frame(0ms);
    EXPECT_EQ(shell->steps[0].menu, menu::pause);
    EXPECT_EQ(game->pending_menu(), menu::confirm); // waits for a screen that is not the editor
    // The letter keys are the second keyboard and are dropped here, while the arrow keys still
    // count.
    EXPECT_FALSE(shell->steps[0].input[Action::Jump].held);
    EXPECT_TRUE(shell->steps[0].input[Action::Left].held);
    shell->on = screen::title;
    frame(16'666'666ns);
    // Back on the title screen the menu bits pass unfiltered and the letter keys count again.
    EXPECT_EQ(shell->steps[1].menu, menu::pause | menu::confirm | menu::up);
    EXPECT_TRUE(shell->steps[1].input[Action::Jump].held);
}

// Ctrl+P starts the editor's play test; the P under Control must not pause it in the next step.
TEST_F(GameTest, OnTheEditorScreenControlHeldPassesNoMenuBits) {
    shell->menu_bits = menu::pause | menu::confirm;
    shell->on = screen::editor;
    send(event::ModifiersChanged{.control = true});
    // update takes no modifiers, so the game has to remember Control from the last
    // ModifiersChanged event.
    frame(0ms);
    send(event::ModifiersChanged{});
    frame(16'666'666ns);
    send(event::ModifiersChanged{.control = true});
    shell->on = screen::title;
    frame(16'666'666ns);
    ASSERT_EQ(shell->steps.size(), 3u);
    EXPECT_EQ(shell->steps[0].menu, 0);
    // With Control up, the editor screen's usual filter applies: pause passes and confirm does
    // not.
    EXPECT_EQ(shell->steps[1].menu, menu::pause);
    EXPECT_EQ(shell->steps[2].menu, menu::pause | menu::confirm); // other screens keep theirs
}

TEST_F(GameTest, TheShellGetsTheSmallerViewSide) {
    send(event::Resized{1280, 720});
    frame(0ms);
    EXPECT_EQ(shell->steps[0].min_side, 720.0f);
}

TEST_F(GameTest, AFullscreenRequestIsCarriedOutAtTheNextWindowEvent) {
    shell->requests = {WindowRequest::Fullscreen, WindowRequest::None};
    frame(0ms);
    frame(33ms); // two steps; the second answers none, the first request stays
    // A None from a later step does not overwrite a request that is still waiting.
    EXPECT_EQ(game->request(), WindowRequest::Fullscreen);
    log.clear();
    // update has no access to the windows, so the request waits for an event, whose handler is
    // given them. What kind of event it is does not matter.
    send(event::CursorMoved{3, 4});
    EXPECT_EQ(log, std::vector<std::string>{"fullscreen 1"});
    EXPECT_EQ(game->request(), WindowRequest::None);
    log.clear();
    send(event::CursorMoved{3, 4});
    EXPECT_TRUE(log.empty());
}

TEST_F(GameTest, ARequestForAWindowNotInTheMapIsDropped) {
    shell->requests = {WindowRequest::Windowed};
    frame(0ms);
    log.clear();
    // Window 9 is not in the map: the request is used up without effect, and the redraw sets no
    // title either.
    send(event::RedrawRequested{}, 9);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->request(), WindowRequest::None);
    send(event::RedrawRequested{}, 1);
    EXPECT_EQ(log, std::vector<std::string>{"title 1 Zoomfray"});
}

TEST_F(GameTest, QuitEndsTheLoopUnlessTheEditorKeepsItsChanges) {
    shell->requests = {WindowRequest::Quit};
    frame(0ms);
    send(event::CursorMoved{});
    EXPECT_EQ(loop.exits, 1);

    // The screen is still the title: the question depends on an editor being there, not on its
    // screen being shown.
    shell->editor = true;
    shell->editor_discards = false;
    shell->requests = {WindowRequest::Quit};
    frame(16'666'666ns);
    log.clear();
    send(event::CursorMoved{});
    EXPECT_EQ(loop.exits, 1);
    // A refused quit is used up. It asks once and leaves no exit pending for later events.
    EXPECT_EQ(log, std::vector<std::string>{"confirm Quit"});
    // Closing the window asks the same question as a quit requested by the shell.
    send(event::CloseRequested{}); // a later quit asks again
    EXPECT_EQ(count("confirm Quit"), 2u);
    EXPECT_EQ(loop.exits, 1);
    shell->editor_discards = true;
    send(event::CloseRequested{});
    EXPECT_EQ(loop.exits, 2);
}

TEST_F(GameTest, InputRightAfterFocusIsIgnored) {
    shell->target = 3;
    shell->press_bits = menu::confirm;
    frame(0ms);
    send(event::Focused{true});
    // Focus blocks input for 50 ms, and this is 1 ms before the end.
    clock->advance(49ms);
    key(Key::ArrowLeft, true);
    send(event::CursorMoved{10, 20});
    send(event::MouseInput{event::MouseButton::Left, true});
    send(event::Resized{640, 480}); // window bookkeeping still happens
    EXPECT_FALSE(game->controls().held().contains(Key::ArrowLeft));
    EXPECT_EQ(game->pointer(), (Vector{10, 20})); // the position is kept, the highlight stays
    // A click in this time is lost, not put off: it leaves nothing pending for a later step.
    EXPECT_EQ(game->pending_menu(), 0);
    EXPECT_EQ(shell->cursor_, 0u);
    EXPECT_EQ(game->view_size(), (Vector{640, 480}));
    // Exactly 50 ms after focus the block is over, so its end is not part of it.
    clock->advance(1ms);
    key(Key::ArrowLeft, true);
    // One pixel from the position noted during the block, so this counts as a real motion and
    // moves the highlight.
    send(event::CursorMoved{11, 20});
    EXPECT_TRUE(game->controls().held().contains(Key::ArrowLeft));
    EXPECT_EQ(game->pointer(), (Vector{11, 20}));
    EXPECT_EQ(shell->cursor_, 3u);
}

TEST_F(GameTest, LosingFocusReleasesEveryKey) {
    key(Key::ArrowLeft, true);
    // The key-up may go to another window once focus is gone, so a key kept as held could stay
    // down for good.
    send(event::Focused{false});
    EXPECT_TRUE(game->controls().held().empty());
}

TEST_F(GameTest, ResizeSetsTheViewAndTheCanvasOfAKnownWindow) {
    send(event::Resized{800, 600});
    // A zero side reaches the view size but not the canvas, which keeps its last usable size.
    send(event::Resized{0, 600});
    send(event::Resized{1024, 768}, 5); // not in the map: the view still changes
    EXPECT_EQ(log, std::vector<std::string>{"canvas 1 800x600"});
    EXPECT_EQ(game->view_size(), (Vector{1024, 768}));
    send(event::Resized{0, 600});
    EXPECT_EQ(game->view_size(), (Vector{0, 600}));
}

TEST_F(GameTest, ModifiersKeepShiftAndControl) {
    // Alt is dropped: the modifiers have bits for Shift and Control alone, and Super is ignored in
    // the same way below.
    send(event::ModifiersChanged{.shift = true, .alt = true});
    EXPECT_EQ(modifiers.bits, Modifiers::shift_bit);
    send(event::ModifiersChanged{.shift = true, .control = true, .super = true});
    EXPECT_EQ(modifiers.bits, Modifiers::shift_bit | Modifiers::control_bit);
    // Each event replaces the whole set, so an empty one clears both bits.
    send(event::ModifiersChanged{});
    EXPECT_EQ(modifiers.bits, 0);
}

TEST_F(GameTest, TheTitleIsSetOnRedrawOnlyWhenItChanges) {
    send(event::RedrawRequested{});
    send(event::RedrawRequested{});
    shell->editor = true;
    send(event::RedrawRequested{}); // an editor exists, but the screen is not the editor
    // Pausing a play test is not the editor screen proper, so the plain title stays and nothing is
    // logged.
    shell->on = screen::editor_test_paused;
    send(event::RedrawRequested{});
    shell->on = screen::editor;
    send(event::RedrawRequested{});
    // On the editor screen the redraw then reaches the editor too.
    const std::vector<std::string> expected{"title 1 Zoomfray",
                                            "title 1 *level.world — Zoomfray — Level Editor", "editor 9"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(game->title(), "*level.world — Zoomfray — Level Editor");
}

TEST_F(GameTest, ThePointerMovesTheCursorOrTheLobbyWithASound) {
    shell->target = 2;
    send(event::CursorMoved{1, 1}); // where the pointer rests as the window opens
    EXPECT_EQ(shell->cursor_, 0u);
    send(event::CursorMoved{5, 6});
    send(event::CursorMoved{7, 8}); // same row: no sound
    EXPECT_EQ(shell->cursor_, 2u);
    EXPECT_EQ(count("cue 0 0 1.000000"), 1u);
    // On this screen the pointer acts on the lobby, and the cue follows lobby_point's answer
    // rather than a change of cursor.
    shell->on = screen::fighter_select;
    shell->target = 4;
    send(event::CursorMoved{9, 9});
    EXPECT_EQ(count("lobby 4"), 1u);
    EXPECT_EQ(count("cue 0 0 1.000000"), 1u);
    shell->lobby_changes = true;
    send(event::CursorMoved{9, 10});
    EXPECT_EQ(count("cue 0 0 1.000000"), 2u);
    // The target was 4, but the lobby took it and left the menu cursor alone.
    EXPECT_EQ(shell->cursor_, 2u);
    shell->target.reset();
    send(event::MouseInput{event::MouseButton::Right, true});
    send(event::MouseInput{event::MouseButton::Left, false});
    // Only the left button going down asks for a press; other buttons and releases do not.
    EXPECT_EQ(count("press"), 0u);
}

TEST_F(GameTest, TheHighlightFollowsOnlyARealPointerMotion) {
    shell->target = 2;
    shell->editor = true;
    // What leaves the pointer resting somewhere new: the window opening under it, focus, the pointer
    // leaving the window (onto a dialog, say), the quit question.
    struct Case {
        std::string name;
        std::function<void()> rest;
    };
    const Case cases[] = {
        {"a new window", [] {}},
        {"focus gained", [&] { send(event::Focused{true}); }},
        {"focus lost", [&] { send(event::Focused{false}); }},
        {"the pointer left", [&] { send(event::CursorLeft{}); }},
        {"the quit question",
         [&] {
             shell->editor_discards = false;
             send(event::CloseRequested{});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, so a row highlighted by the case before cannot pass for this
        // one's.
        shell->cursor_ = 0;
        c.rest();
        clock->advance(1s); // past the focus block
        // The first report after a rest only sets the position. From the second case on it differs
        // from the last known (100, 201), and still it must not count as a motion.
        send(event::CursorMoved{100, 200});
        EXPECT_EQ(shell->cursor_, 0u);
        EXPECT_EQ(game->pointer(), (Vector{100, 200}));
        send(event::CursorMoved{100, 200}); // reported again without a move
        EXPECT_EQ(shell->cursor_, 0u);
        send(event::CursorMoved{100, 201});
        // One pixel from the resting position is enough to move the highlight.
        EXPECT_EQ(shell->cursor_, 2u);
    }
    EXPECT_EQ(loop.exits, 0);
    // A click where the pointer rests confirms the row under it.
    shell->press_bits = menu::confirm;
    send(event::CursorLeft{});
    send(event::CursorMoved{7, 8});
    send(event::MouseInput{event::MouseButton::Left, true});
    EXPECT_EQ(game->pending_menu(), menu::confirm);
}

TEST_F(GameTest, EditorScreenEventsGoToTheEditor) {
    shell->on = screen::editor;
    shell->target = 1;
    send(event::CursorMoved{1, 1});
    EXPECT_EQ(shell->cursor_, 0u); // no menu pointer handling, and no editor to pass it to
    shell->editor = true;
    // A value other than 0, so that the reset on leaving the editor can be seen.
    shell->cursor_ = 5;
    send(event::CursorMoved{1, 1});
    EXPECT_EQ(count("editor 5"), 1u);
    EXPECT_EQ(shell->on, screen::editor);
    shell->editor_leaves = true;
    send(event::MouseInput{event::MouseButton::Left, true});
    // Leaving the editor starts the title screen afresh, with the cursor on the first row and the
    // screen's time at zero.
    EXPECT_EQ(shell->on, screen::title);
    EXPECT_EQ(shell->cursor_, 0u);
    EXPECT_EQ(shell->screen_time, 0.0f);
    // The click that left the editor must not act on the title menu as well.
    EXPECT_EQ(count("press"), 0u);
}

// Needs no base class: present accepts a canvas and a surface that have the members it calls.
struct FakeCanvas {
    std::vector<std::string> *log;
    // Returns a fixed string, so the surface's log shows that exactly these commands were passed
    // on to submit.
    std::string flush_to_output(int texture) {
        log->push_back("flush " + std::to_string(texture));
        return "commands";
    }
    void discard_frame() { log->push_back("discard"); }
};

struct FakeSurface {
    std::vector<std::string> *log;
    // Empty stands for a surface that has no texture to give for this frame.
    std::optional<int> texture;
    std::optional<int> next_texture() { return texture; }
    void submit(std::string commands) { log->push_back("submit " + commands); }
    void present(int t) { log->push_back("present " + std::to_string(t)); }
};

TEST_F(GameTest, PresentFlushesSubmitsAndPresentsOrSkipsWithoutATexture) {
    FakeCanvas canvas{&log};
    FakeSurface surface{&log, 7};
    game->present(canvas, surface);
    EXPECT_EQ(log, (std::vector<std::string>{"flush 7", "submit commands", "present 7"}));
    log.clear();
    // Without a texture the recorded frame is discarded: nothing is flushed, submitted or
    // presented, and the game carries on.
    surface.texture.reset();
    // Captured so that the message can be compared and stays out of the test output.
    testing::internal::CaptureStderr();
    game->present(canvas, surface);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to get next texture from swapchain\n");
    EXPECT_EQ(log, std::vector<std::string>{"discard"});
}

TEST(GameCreation, TheControlsGetTheGameDeadZone) {
    auto pads = padmap::gamepad::ScriptedPads();
    // A null log is enough, since building a game calls none of the shell methods that log.
    Game game(std::make_unique<FakeShell>(nullptr),
              padmap::controls::Controls::with_library(pads.library(), 0.15f),
              std::make_shared<loopkit::ManualClock>());
    // The controls were made with 0.15, so the game itself must have put in its own value.
    EXPECT_EQ(game.controls().dead_zone, 0.2f);
}

} // namespace
