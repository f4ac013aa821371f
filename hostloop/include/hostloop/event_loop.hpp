#pragma once
// The window library's event loop (SDL2 video and events).
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include <hostloop/active_loop.hpp>
#include <hostloop/error.hpp>

namespace hostloop {

// Whether a video driver that SDL picked may be used: every driver but "offscreen" and "dummy", which draw
// nowhere; those two only when `requested` (the SDL_VIDEODRIVER value, a comma-separated list) names them.
bool video_driver_allowed(std::string_view chosen, std::optional<std::string_view> requested);

class EventLoop {
public:
    // Starts SDL video. Fails with SDL's text, or when SDL fell back to a driver with no display.
    static std::expected<EventLoop, Error> create();

    EventLoop(EventLoop &&other) noexcept;
    EventLoop &operator=(EventLoop &&other) noexcept;
    EventLoop(const EventLoop &) = delete;
    EventLoop &operator=(const EventLoop &) = delete;
    ~EventLoop();

    // The chosen SDL video driver.
    std::string_view video_driver() const;

    // Runs until a callback asks the loop to exit: resumed once, then per turn the pending window events,
    // the requested redraws and about-to-wait. It waits for events only while no redraw is pending.
    void run(Handler &handler);

private:
    EventLoop() = default;
    bool owns_video_ = false;
};

} // namespace hostloop
