/*
 * Drives hostloop::AppState by hand, without a display or real waiting: the tests call resumed,
 * window_event and about_to_wait directly and check what comes out. The fake canvas, window and
 * application write into one shared string log, so a single comparison covers the order of calls
 * across all three. Time comes from a ManualClock that the host and the fake application share,
 * which makes frame lengths and sleeps exact. The frame period and the Windows map are also tested
 * on their own.
 */
#include <hostloop/app_state.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using hostloop::WindowEvent;
using hostloop::WindowId;
namespace event = hostloop::event;

struct FakeCanvas {
    std::vector<std::string> *log;
    void set_size(std::uint32_t w, std::uint32_t h, float dpr) {
        // std::to_string prints a float with six decimals, which is why the expected strings read
        // "@1.000000" and "640.000000".
        log->push_back("size " + std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(dpr));
    }
    void reset_transform() { log->push_back("reset"); }
    void translate(float x, float y) {
        log->push_back("translate " + std::to_string(x) + "," + std::to_string(y));
    }
};

struct FakeWindow {
    WindowId window;
    std::vector<std::string> *log;
    WindowId id() const { return window; }
    void set_title(std::string_view title) { log->push_back("title " + std::string(title)); }
    void set_fullscreen(bool on) { log->push_back(on ? "fullscreen" : "windowed"); }
    void reconfigure(std::uint32_t w, std::uint32_t h) {
        log->push_back("configure " + std::to_string(w) + "x" + std::to_string(h));
    }
};

using Map = hostloop::Windows<FakeCanvas, FakeWindow>;

// Records every call; update() can take time on the shared clock.
struct FakeApp {
    std::vector<std::string> *log;
    loopkit::ManualClock *clock;
    std::chrono::nanoseconds update_cost{0};
    std::vector<float> updates;

    // Moving the shared clock inside the call makes the update seem to last update_cost, which the
    // host must then take off its sleep.
    void update(float dt) {
        updates.push_back(dt);
        clock->advance(update_cost);
        log->push_back("update");
    }
    // Logs the variant index of the event, not its name: "input 7 4" is a KeyboardInput for window
    // 7. Reordering the alternatives of WindowEvent changes these numbers. The state counts the
    // events that got through to the application.
    void input(WindowId id, const WindowEvent &e, hostloop::ActiveEventLoop &, int &state, Map &) {
        ++state;
        log->push_back("input " + std::to_string(id) + " " + std::to_string(e.index()));
    }
    void render(FakeCanvas &) { log->push_back("render"); }
    void present(FakeCanvas &, FakeWindow &w) { log->push_back("present " + std::to_string(w.window)); }
};

// Only records what the host asks for. No redraw event follows from request_redraw; a test sends
// RedrawRequested itself.
struct FakeLoop final : hostloop::ActiveEventLoop {
    bool exited = false;
    std::vector<WindowId> redraws;
    void exit() override { exited = true; }
    bool exiting() const override { return exited; }
    void request_redraw(WindowId id) override { redraws.push_back(id); }
};

using State = hostloop::AppState<int, FakeCanvas, FakeApp, FakeWindow>;

// The fakes hold plain pointers to the log and clock of this fixture, and the factory captures
// this, so a State from make() must not outlive the test.
struct Host : testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<loopkit::ManualClock> clock = std::make_shared<loopkit::ManualClock>();
    FakeLoop loop;
    int factory_calls = 0;
    // Read when the factory runs, not in make(), so it has to be set before resumed.
    bool give_window = true;

    State make() {
        return State(
            FakeApp{&log, clock.get(), {}, {}}, hostloop::frame_period(60),
            [this](hostloop::ActiveEventLoop &) {
                ++factory_calls;
                Map map;
                if (give_window) {
                    map.insert(FakeWindow{7, &log}, FakeCanvas{&log});
                }
                return map;
            },
            0, clock);
    }
};

// The period is cut to whole nanoseconds: 1'000'000'000 / 60 gives 16'666'666, so sixty frames
// fall 40 ns short of a second.
TEST(FramePeriod, IntegerNanoseconds) {
    EXPECT_EQ(hostloop::frame_period(60), 16'666'666ns);
    EXPECT_EQ(hostloop::frame_period(1), 1s);
    EXPECT_EQ(hostloop::frame_period(3), 333'333'333ns);
    EXPECT_EQ(hostloop::frame_period(0), 1s); // outside the contract, but no division by zero
}

// The window map is made in resumed. Until then a turn neither updates nor asks for a redraw, and
// an event does not reach input, so the state stays 0.
TEST_F(Host, BeforeTheFirstResumeEverythingIsDropped) {
    auto state = make();
    state.about_to_wait(loop);
    state.window_event(loop, 7, event::RedrawRequested{});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(state.state(), 0);
    EXPECT_TRUE(loop.redraws.empty());
}

TEST_F(Host, ASecondResumeMakesNoSecondWindow) {
    auto state = make();
    state.resumed(loop);
    state.resumed(loop);
    EXPECT_EQ(factory_calls, 1);
    ASSERT_NE(state.windows(), nullptr);
    EXPECT_EQ(state.windows()->size(), 1u);
    EXPECT_FALSE(state.window_failed());
    EXPECT_FALSE(loop.exited);
}

// A factory reports failure by returning an empty map; the host then sets window_failed and asks
// the loop to exit.
TEST_F(Host, AnEmptyWindowMapEndsTheLoop) {
    give_window = false;
    auto state = make();
    state.resumed(loop);
    EXPECT_TRUE(state.window_failed());
    EXPECT_TRUE(loop.exited);
}

TEST_F(Host, UpdateGetsThePeriodInSecondsThenTheRestOfTheFrameIsSlept) {
    auto state = make();
    state.resumed(loop);
    state.app().update_cost = 5ms;
    state.about_to_wait(loop);
    ASSERT_EQ(state.app().updates.size(), 1u);
    // No time had passed on the clock before the update, yet dt is the full period: the step is
    // fixed, not measured.
    EXPECT_EQ(state.app().updates[0], 0.016666666f);
    EXPECT_EQ(clock->sleeps(), 1);
    // The 5 ms spent in update leave 11'666'666 ns of the period to sleep.
    EXPECT_EQ(clock->slept(), 16'666'666ns - 5ms);
    EXPECT_EQ(loop.redraws, std::vector<WindowId>{7});
}

TEST_F(Host, ASlowFrameIsNotFollowedByASleep) {
    auto state = make();
    state.resumed(loop);
    state.app().update_cost = 30ms;
    state.about_to_wait(loop);
    EXPECT_EQ(clock->sleeps(), 0);
    EXPECT_EQ(loop.redraws, std::vector<WindowId>{7});
    // The next frame is measured from the end of this one: a quick frame sleeps out a whole period again.
    state.app().update_cost = 1ms;
    state.about_to_wait(loop);
    // The slow frame added no sleep, so these 15'666'666 ns belong to the second frame. Carrying
    // over the overrun of 13'333'334 ns would have left only 2'333'332 ns.
    EXPECT_EQ(clock->slept(), 16'666'666ns - 1ms);
}

// The frame is already being timed while its events arrive, so 10 ms spent there leave 6'666'666
// ns to sleep.
TEST_F(Host, EventHandlingCountsIntoTheFrame) {
    auto state = make();
    state.resumed(loop);
    clock->advance(10ms); // events of this frame
    state.about_to_wait(loop);
    EXPECT_EQ(clock->slept(), 16'666'666ns - 10ms);
}

// A key 49 ms after focus is dropped, and one at 50 ms passes. The mouse press at 49 ms shows that
// the block covers keys only. Here the application sees the release of a key whose press it never
// got.
TEST_F(Host, KeysRightAfterFocusAreDroppedButOtherEventsPass) {
    auto state = make();
    state.resumed(loop);
    state.window_event(loop, 7, event::Focused{true});
    clock->advance(49ms);
    state.window_event(loop, 7, event::KeyboardInput{padmap::key::Key::KeyA, true, false});
    state.window_event(loop, 7, event::MouseInput{event::MouseButton::Left, true});
    clock->advance(1ms);
    state.window_event(loop, 7, event::KeyboardInput{padmap::key::Key::KeyA, false, false});
    const std::vector<std::string> expected{"input 7 2", "input 7 6", "input 7 4"};
    EXPECT_EQ(log, expected);
}

// The clock does not move here, so the key would still fall inside the block if losing focus did
// not end it. The count of 3 is both focus events plus the key.
TEST_F(Host, LosingFocusClearsTheKeyBlock) {
    auto state = make();
    state.resumed(loop);
    state.window_event(loop, 7, event::Focused{true});
    state.window_event(loop, 7, event::Focused{false});
    state.window_event(loop, 7, event::KeyboardInput{padmap::key::Key::KeyA, true, false});
    EXPECT_EQ(log.back(), "input 7 4");
    EXPECT_EQ(state.state(), 3);
}

// The surface is configured before input sees the event, with each side raised to at least 1 on
// its own: 800x0 becomes 800x1. An unknown id still reaches input.
TEST_F(Host, AResizeConfiguresTheSurfaceAtLeastOneByOne) {
    auto state = make();
    state.resumed(loop);
    state.window_event(loop, 7, event::Resized{0, 0});
    state.window_event(loop, 7, event::Resized{800, 0});
    state.window_event(loop, 9, event::Resized{640, 480}); // not in the map: surface left alone
    const std::vector<std::string> expected{"configure 1x1", "input 7 0", "configure 800x1", "input 7 0",
                                            "input 9 0"};
    EXPECT_EQ(log, expected);
}

// Input comes first, so what it changes can show in the same frame. Window 8 is not in the map:
// its event reaches input, but nothing is rendered or presented.
TEST_F(Host, ARedrawOfAKnownWindowRendersAndPresentsAfterInput) {
    auto state = make();
    state.resumed(loop);
    state.window_event(loop, 7, event::RedrawRequested{});
    state.window_event(loop, 8, event::RedrawRequested{});
    const std::vector<std::string> expected{"input 7 9", "render", "present 7", "input 8 9"};
    EXPECT_EQ(log, expected);
}

TEST(Windows, InsertReplacesAnEntryOfTheSameIdAndTheMapOperationsReachIt) {
    std::vector<std::string> log;
    Map map;
    EXPECT_EQ(map.insert(FakeWindow{3, &log}, FakeCanvas{&log}), 3u);
    EXPECT_EQ(map.insert(FakeWindow{3, &log}, FakeCanvas{&log}), 3u);
    EXPECT_EQ(map.size(), 1u);
    hostloop::WindowMap &access = map;
    EXPECT_TRUE(access.contains(3));
    EXPECT_FALSE(access.contains(4));
    access.set_title(3, "Zoomfray");
    access.set_fullscreen(3, true);
    // Id 4 has no entry, so the call does nothing; the expected log has no "windowed" line.
    access.set_fullscreen(4, false);
    // Resizing sets the size at scale 1, then puts the origin at the centre: 1280 / 2 = 640 and
    // 720 / 2 = 360. The reset has to come before the translate, or the offsets of successive
    // resizes would add up.
    access.resize_canvas(3, 1280, 720);
    const std::vector<std::string> expected{"title Zoomfray", "fullscreen", "size 1280x720@1.000000", "reset",
                                            "translate 640.000000,360.000000"};
    EXPECT_EQ(log, expected);
}

} // namespace
