// The SDL event loop and windows on a real X server.
#include <hostloop/event_loop.hpp>
#include <hostloop/window.hpp>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define HOSTLOOP_TEST_X11 1
#endif
// Xlib's macros that clash with the test framework's names.
#undef None
#undef Bool

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace event = hostloop::event;

// SDL video is started once per process, as the program does: reopening the X display straight after
// closing it fails now and then on a loaded machine.
hostloop::EventLoop *shared_loop() {
    static auto loop = hostloop::EventLoop::create();
    return loop ? &*loop : nullptr;
}

#ifdef HOSTLOOP_TEST_X11
// A window name as another X client reads it: "TYPE TEXT", the text decoded to UTF-8 by Xlib.
std::string x_name(SDL_Window *window, const char *name) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return "not on X";
    }
    Display *display = info.info.x11.display;
    XSync(display, False);
    XTextProperty property{};
    if (XGetTextProperty(display, info.info.x11.window, &property, XInternAtom(display, name, False)) == 0) {
        return "none";
    }
    char *type = XGetAtomName(display, property.encoding);
    std::string out = type;
    XFree(type);
    char **list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count == 1) {
        out += std::string(" ") + list[0];
    } else {
        out += " (unreadable)";
    }
    if (list != nullptr) {
        XFreeStringList(list);
    }
    XFree(property.value);
    return out;
}
#endif

// Logs the loop's callbacks; the script runs in about-to-wait.
struct Recorder final : hostloop::Handler {
    std::vector<std::string> log;
    std::shared_ptr<hostloop::Window> window;
    int turns = 0;
    bool resized = false;
    std::optional<event::Resized> first_size;
    // A bound on the wait for the X server, not a speed check.
    std::chrono::steady_clock::time_point give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool gave_up = false;

    void resumed(hostloop::ActiveEventLoop &loop) override {
        log.push_back("resumed");
        auto made = hostloop::Window::create(loop, {.title = "Zoomfray", .width = 320, .height = 200});
        ASSERT_TRUE(made.has_value()) << made.error().text;
        window = *made;
        loop.request_redraw(window->id());
        loop.request_redraw(window->id()); // coalesces
    }
    void window_event(hostloop::ActiveEventLoop &loop, hostloop::WindowId id,
                      const hostloop::WindowEvent &e) override {
        if (std::holds_alternative<event::RedrawRequested>(e)) {
            EXPECT_EQ(id, window->id());
            log.push_back("redraw");
        } else if (const auto *size = std::get_if<event::Resized>(&e)) {
            EXPECT_EQ(id, window->id());
            if (!first_size) {
                first_size = *size;
            }
            if (size->width == 400 && size->height == 260) {
                resized = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        } else if (std::holds_alternative<event::CloseRequested>(e)) {
            log.push_back("close " + std::to_string(id));
            loop.exit();
        }
    }
    void about_to_wait(hostloop::ActiveEventLoop &loop) override {
        ++turns;
        log.push_back("wait");
        if (turns == 1) {
            SDL_SetWindowSize(window->sdl(), 400, 260);
        }
        if (std::chrono::steady_clock::now() > give_up) {
            gave_up = true;
            loop.exit(); // the resize never came: end anyway, the checks below fail
        }
        SDL_Delay(1);
        loop.request_redraw(window->id());
    }
};

TEST(EventLoop, TurnsDeliverRedrawsBeforeAboutToWaitAndEndOnExit) {
    auto *loop = shared_loop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->video_driver(), "x11");
    Recorder recorder;
    loop->run(recorder);
    ASSERT_GE(recorder.log.size(), 4u);
    EXPECT_EQ(recorder.log[0], "resumed");
    EXPECT_EQ(recorder.log[1], "redraw");
    EXPECT_EQ(recorder.log[2], "wait");
    EXPECT_EQ(recorder.log[3], "redraw");
    EXPECT_TRUE(recorder.resized);
    // A new window tells its size first.
    EXPECT_EQ(recorder.first_size, (event::Resized{320, 200}));
    // A quit request of the process reaches the handler as a close request of window 0, and exit ends the
    // turn at once.
    EXPECT_EQ(recorder.log.back(), "close 0");
    EXPECT_FALSE(recorder.gave_up);
}

TEST(Window, TitleSizeAndFullscreen) {
    auto *loop = shared_loop();
    ASSERT_NE(loop, nullptr);
    struct Opener final : hostloop::Handler {
        std::shared_ptr<hostloop::Window> window;
        void resumed(hostloop::ActiveEventLoop &active) override {
            auto made = hostloop::Window::create(active, {.title = "Zoomfray", .width = 1280, .height = 720});
            ASSERT_TRUE(made.has_value()) << made.error().text;
            window = *made;
            active.exit();
        }
        void window_event(hostloop::ActiveEventLoop &, hostloop::WindowId,
                          const hostloop::WindowEvent &) override {}
        void about_to_wait(hostloop::ActiveEventLoop &) override {}
    } opener;
    loop->run(opener);
    ASSERT_NE(opener.window, nullptr);
    EXPECT_EQ(opener.window->title(), "Zoomfray");
    EXPECT_EQ(opener.window->inner_size(), (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
    EXPECT_NE(opener.window->id(), 0u);
    EXPECT_FALSE(opener.window->fullscreen());
#ifdef HOSTLOOP_TEST_X11
    // Latin-1 titles are STRING, others compound text; both names read back as the title.
    EXPECT_EQ(x_name(opener.window->sdl(), "WM_NAME"), "STRING Zoomfray");
    EXPECT_EQ(x_name(opener.window->sdl(), "_NET_WM_NAME"), "UTF8_STRING Zoomfray");
    opener.window->set_title("Zoomfray \u00e9t\u00e9");
    EXPECT_EQ(x_name(opener.window->sdl(), "WM_NAME"), "STRING Zoomfray \u00e9t\u00e9");
#endif
    opener.window->set_title("Zoomfray — Level Editor");
    EXPECT_EQ(opener.window->title(), "Zoomfray — Level Editor");
#ifdef HOSTLOOP_TEST_X11
    EXPECT_EQ(x_name(opener.window->sdl(), "WM_NAME"), "COMPOUND_TEXT Zoomfray — Level Editor");
    EXPECT_EQ(x_name(opener.window->sdl(), "_NET_WM_NAME"), "UTF8_STRING Zoomfray — Level Editor");
#endif
    opener.window->set_fullscreen(true);
    EXPECT_TRUE(opener.window->fullscreen());
    opener.window->set_fullscreen(false);
    EXPECT_FALSE(opener.window->fullscreen());
}

} // namespace
