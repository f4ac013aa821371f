// The demo in a real window under Xvfb: title, size, a drawn frame on screen, and a key press through SDL.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <hostloop/run.hpp>
#include <zoomfray/game/game.hpp>

#include "demo.hpp"
#include "frame.hpp"
#include "scene.hpp"
#include "spawn.hpp"

namespace {

using namespace std::chrono_literals;
using window_demo::Windows;

// The game with a few scripted moments: per frame, a hook may push SDL events, look at the window or end.
struct Driver {
    zoomfray::game::Game game;
    // Called at the end of each update with the number of the frame, counted from 1.
    std::function<void(int frame, Driver &)> hook;
    int frames = 0;
    // Set by the hook to end the run; input acts on it at the next window event, because update
    // has no access to the loop.
    bool done = false;
    // Empty until the first event for a known window arrives, as is sdl_window, so a hook may use
    // them only after that.
    std::optional<hostloop::WindowId> window;
    SDL_Window *sdl_window = nullptr;

    void update(float dt) {
        game.update(dt);
        // Counting comes after the game's update and before the hook, so the hook sees the scene
        // as this frame left it.
        ++frames;
        hook(frames, *this);
    }
    void render(window_demo::RectCanvas &canvas) { game.render(canvas); }
    void present(window_demo::RectCanvas &canvas, hostloop::WindowData &data) { game.present(canvas, data); }
    void input(hostloop::WindowId id, const hostloop::WindowEvent &event, hostloop::ActiveEventLoop &loop,
               zoomfray::game::Modifiers &modifiers, Windows &windows) {
        if (auto *entry = windows.find(id)) {
            window = id;
            sdl_window = entry->first.window->sdl();
        }
        // The game gets the event before the exit is considered, so the last one is still handled.
        game.input(id, event, loop, modifiers, windows);
        if (done) {
            loop.exit();
        }
    }

    // Queues a key event as if it came from the keyboard. The window id is read from the optional,
    // so input must have seen the window first.
    void push_key(SDL_Scancode code, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = *window;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a
        // negative number on failure.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

// Captures the whole root window and converts it to bare RGB bytes without a header. Returns the
// path of the raw file, or an error text, which the caller recognises by the missing ".rgb"
// ending.
std::string screenshot(const std::filesystem::path &dir) {
    const auto png = (dir / "screen.png").string();
    const auto raw = (dir / "screen.rgb").string();
    const auto env = window_demo_test::environment_without({});
    auto shot = window_demo_test::run_program("/usr/bin/import", {"-window", "root", png}, env, 30s);
    // An empty status also differs from 0, so a tool that ran past its bound counts as failed.
    if (shot.status != 0) {
        return "import failed: " + shot.errors;
    }
    auto converted =
        window_demo_test::run_program("/usr/bin/convert", {png, "-depth", "8", "rgb:" + raw}, env, 30s);
    if (converted.status != 0) {
        return "convert failed: " + converted.errors;
    }
    return raw;
}

struct Pixel {
    int r, g, b;
};

Pixel at(const std::vector<char> &rgb, int width, int x, int y) {
    const auto i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    // Pixels lie row by row, three bytes each: (20, 1) at width 1280 starts at byte 3900. The cast
    // keeps bytes above 127 from turning negative where char is signed.
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
}

bool near(Pixel p, window_demo::Rgba c) {
    // Each channel may be off by 2 after rounding: 0.55 becomes 140, so 138 to 142 pass. Alpha is
    // not compared, as the screenshot has none.
    const auto off = [](int v, float f) { return std::abs(v - static_cast<int>(f * 255.0f + 0.5f)) > 2; };
    return !off(p.r, c.r) && !off(p.g, c.g) && !off(p.b, c.b);
}

// The hook plays a script by frame number and stores what it sees; nearly all checks follow after
// the loop has ended.
TEST(WindowDemo, OpensTheWindowDrawsTheSceneAndMovesOnAKeyPressThroughSdl) {
    auto event_loop = hostloop::EventLoop::create();
    ASSERT_TRUE(event_loop.has_value()) << event_loop.error().text;
    // Makes sure that the run uses the X server, since the screenshot below is taken from it.
    EXPECT_EQ(event_loop->video_driver(), "x11");

    const auto dir =
        std::filesystem::path(std::getenv("ZOOMFRAY_BUILD_DIR") ? std::getenv("ZOOMFRAY_BUILD_DIR") : ".") /
        "test-scratch" / "window_demo_xvfb";
    // Clearing the directory keeps a screenshot of an earlier run from being taken for this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // The test keeps its own pointer to the scene, since the shell and the driver are moved away
    // into the loop.
    auto scene = std::make_shared<window_demo::Scene>();
    std::string title;
    int width = 0, height = 0, left = 0, top = 0;
    float moved_x = 0.0f;
    std::string shot;
    bool fullscreen = false;
    // The locals are captured by reference, so they must outlive the run, and the copy of the hook
    // inside the driver still writes to them.
    auto hook = [&](int frame, Driver &d) {
        if (frame == 15) {
            d.push_key(SDL_SCANCODE_RIGHT, true);
        } else if (frame == 30) {
            d.push_key(SDL_SCANCODE_RIGHT, false);
        } else if (frame == 40) {
            // Ten frames after the release, so the key event has had time to arrive and the square
            // is at rest.
            moved_x = scene->position.x;
            title = SDL_GetWindowTitle(d.sdl_window);
            SDL_GetWindowSizeInPixels(d.sdl_window, &width, &height);
            SDL_GetWindowPosition(d.sdl_window, &left, &top);
        } else if (frame == 50) {
            // Blocks the loop until both tools have ended; the window keeps showing the frame
            // presented last.
            shot = screenshot(dir);
            // F11: the shell asks for fullscreen; the request is carried out at the next window event.
            d.push_key(SDL_SCANCODE_F11, true);
            d.push_key(SDL_SCANCODE_F11, false);
        } else if (frame == 60) {
            // This SDL flag consists of several bits, one of them shared with plain fullscreen, so
            // the whole mask is compared and not just tested for non-zero.
            fullscreen = (SDL_GetWindowFlags(d.sdl_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                         SDL_WINDOW_FULLSCREEN_DESKTOP;
            d.done = true;
        }
    };
    Driver driver{zoomfray::game::Game(std::make_unique<window_demo::Shell>(scene, std::nullopt)),
                  hook,
                  0,
                  false,
                  std::nullopt,
                  nullptr};
    const auto ended = hostloop::run(
        std::move(driver), std::move(*event_loop), 60,
        [](hostloop::ActiveEventLoop &loop) { return window_demo::create_windows(loop, 1280, 720, false); },
        zoomfray::game::Modifiers{});
    ASSERT_EQ(ended, hostloop::Ended::Normally);

    EXPECT_EQ(title, "Zoomfray");
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // Held for 15 frames: about a quarter of a second at 480 px/s, whatever the pacing did.
    EXPECT_GT(moved_x, 20.0f);
    EXPECT_EQ(scene->position.y, 0.0f);
    // Compares with the value stored at frame 40, while the run went on to frame 60 or later.
    EXPECT_EQ(scene->position.x, moved_x); // released: nothing moved it after
    // The scene's flag shows what the shell asked for; the local one shows what SDL reports for
    // the window.
    EXPECT_TRUE(scene->fullscreen);
    EXPECT_TRUE(fullscreen);

    ASSERT_TRUE(shot.ends_with(".rgb")) << shot;
    std::ifstream file(shot, std::ios::binary);
    const std::vector<char> rgb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file holds 1280 * 720 * 3 = 2764800 bytes only if the screen is as large as the window;
    // the lookups below rely on that width.
    ASSERT_EQ(rgb.size(), 1280u * 720u * 3u);
    // The scene counts from the window centre, so the square's centre on screen is the window's
    // corner plus (640, 360) plus the distance moved.
    const int cx = left + 640 + static_cast<int>(moved_x);
    const int cy = top + 360;
    EXPECT_TRUE(near(at(rgb, 1280, cx, cy), window_demo::square_color));
    // The square reaches 60 pixels from its centre, so 100 to the left is 40 pixels outside it.
    EXPECT_TRUE(near(at(rgb, 1280, cx - 100, cy), window_demo::background));
    EXPECT_TRUE(near(at(rgb, 1280, left + 20, top + 20), window_demo::background));
    // The floor band starts 60 pixels above the lower edge and is 12 high, so it covers 660 to 672
    // from the top; 720 - 55 = 665 lies inside.
    EXPECT_TRUE(near(at(rgb, 1280, left + 20, top + 720 - 55), window_demo::floor_color));
}

} // namespace

namespace {

// Covers the whole program with a real window, ended by its step limit and not by a key.
TEST(WindowDemoProgram, EndsWithStatusZeroWhenItsShellQuits) {
    const auto finished = window_demo_test::run_program(WINDOW_DEMO_PATH, {"--steps", "20"},
                                                        window_demo_test::environment_without({}), 60s);
    ASSERT_TRUE(finished.status.has_value()) << "the demo did not end: " << finished.errors;
    EXPECT_EQ(*finished.status, 0) << finished.errors;
}

TEST(WindowDemoProgram, AWindowWithoutAnAdapterEndsTheLoopWithStatusOne) {
    // The variable is dropped and then added again, so the child gets one entry for it even if the
    // tests run with their own adapter set.
    const auto finished =
        window_demo_test::run_program(WINDOW_DEMO_PATH, {},
                                      window_demo_test::environment_without(
                                          {"ZOOMFRAY_GPU_ADAPTER"}, {"ZOOMFRAY_GPU_ADAPTER=no-such-adapter"}),
                                      60s);
    ASSERT_TRUE(finished.status.has_value()) << "the demo did not end: " << finished.errors;
    EXPECT_EQ(*finished.status, 1);
    EXPECT_NE(finished.errors.find("Failed to create window: "), std::string::npos) << finished.errors;
    // The message has to name the adapter that was asked for, so a window failure with another
    // cause does not pass.
    EXPECT_NE(finished.errors.find("no-such-adapter"), std::string::npos) << finished.errors;
}

} // namespace
