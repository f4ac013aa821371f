/*
 * Starts SDL's video subsystem and drives a Handler from SDL's event queue. EventLoop::create
 * accepts the driver SDL chose or undoes the start, and a flag handed over on move makes sure each
 * successful start is paired with one shutdown. In run, SDL events go through an EventTranslator
 * to the handler, while the handler's calls on the Active object (exit, request_redraw) steer the
 * next steps of the loop.
 */
#include <hostloop/event_loop.hpp>

#include <hostloop/sdl_events.hpp>
#include <hostloop/text_locale.hpp>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

namespace hostloop {
namespace {

// The casts matter because std::tolower is undefined for negative char values. Lengths must match
// too, so "dummy" does not equal "dummy2".
bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Tests the items one by one: for "x11, Dummy" and driver "dummy", "x11" fails, then " Dummy" is
// trimmed and matches. Without a comma left, substr takes the whole rest as the last item.
bool names(std::string_view list, std::string_view driver) {
    while (true) {
        const auto comma = list.find(',');
        if (same_name(trimmed(list.substr(0, comma)), driver)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(comma + 1);
    }
}

// The loop's side of the callbacks: the exit flag and the windows waiting for a redraw.
class Active final : public ActiveEventLoop {
public:
    void exit() override { exiting_ = true; }
    bool exiting() const override { return exiting_; }
    // A window is queued once however often it asks, so two requests before the next drawing give
    // one RedrawRequested.
    void request_redraw(WindowId window) override {
        if (std::ranges::find(redraws_, window) == redraws_.end()) {
            redraws_.push_back(window);
        }
    }
    std::vector<WindowId> take_redraws() { return std::exchange(redraws_, {}); }
    bool redraw_pending() const { return !redraws_.empty(); }

private:
    bool exiting_ = false;
    std::vector<WindowId> redraws_;
};

} // namespace

bool video_driver_allowed(std::string_view chosen, std::optional<std::string_view> requested) {
    if (!same_name(chosen, "offscreen") && !same_name(chosen, "dummy")) {
        return true;
    }
    // With no request at all, a driver without a display is refused.
    return requested && names(*requested, chosen);
}

std::expected<EventLoop, Error> EventLoop::create() {
    // Closing the last window is the application's business, not a process quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL converts window titles through the character-type locale: in the "C" locale a UTF-8 title
    // reaches the X server garbled and without its UTF-8 name.
    use_utf8_character_type();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::unexpected(Error{SDL_GetError()});
    }
    const char *chosen = SDL_GetCurrentVideoDriver();
    // Copied because the message below still needs the name after the subsystem has been shut
    // down.
    const std::string driver = chosen ? chosen : "";
    const char *requested = std::getenv("SDL_VIDEODRIVER");
    if (!video_driver_allowed(driver,
                              requested ? std::optional<std::string_view>(requested) : std::nullopt)) {
        // No EventLoop owns the subsystem yet, so no destructor would release it on this path.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::unexpected(Error{fmt::format("no display available (SDL fell back to its \"{}\" video "
                                                 "driver; set SDL_VIDEODRIVER={} to allow it)",
                                                 driver, driver)});
    }
    EventLoop loop;
    loop.owns_video_ = true;
    return loop;
}

// The source loses ownership, so its destructor leaves the running subsystem alone.
EventLoop::EventLoop(EventLoop &&other) noexcept : owns_video_(std::exchange(other.owns_video_, false)) {}

EventLoop &EventLoop::operator=(EventLoop &&other) noexcept {
    if (this != &other) {
        if (owns_video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        owns_video_ = std::exchange(other.owns_video_, false);
    }
    return *this;
}

EventLoop::~EventLoop() {
    if (owns_video_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::string_view EventLoop::video_driver() const {
    const char *driver = owns_video_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? std::string_view(driver) : std::string_view{};
}

void EventLoop::run(Handler &handler) {
    Active active;
    sdl::EventTranslator translator;
    const auto dispatch = [&](const SDL_Event &sdl_event) {
        for (const auto &[window, event] : translator.translate(sdl_event)) {
            // One SDL event can yield two window events; an exit asked for during the first drops
            // the second.
            if (active.exiting()) {
                return;
            }
            handler.window_event(active, window, event);
        }
    };
    handler.resumed(active);
    while (!active.exiting()) {
        SDL_Event sdl_event;
        // Blocks only when nothing is to be drawn. The event it returns has left the queue, so it
        // is dispatched here before the rest are polled.
        if (!active.redraw_pending() && SDL_WaitEvent(&sdl_event) == 1) {
            dispatch(sdl_event);
        }
        while (!active.exiting() && SDL_PollEvent(&sdl_event) == 1) {
            dispatch(sdl_event);
        }
        // The list is taken out first, so a window that asks again while it is drawn lands in a
        // fresh list and is served next turn, and the list being walked does not change.
        for (const WindowId window : active.take_redraws()) {
            if (active.exiting()) {
                break;
            }
            // An earlier callback may have destroyed the window after its redraw was requested.
            if (SDL_GetWindowFromID(window) != nullptr) {
                handler.window_event(active, window, event::RedrawRequested{});
            }
        }
        // Comes last in the turn: a redraw requested here keeps the next turn from blocking.
        if (!active.exiting()) {
            handler.about_to_wait(active);
        }
    }
}

} // namespace hostloop
