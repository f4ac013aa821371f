#pragma once
// Runs an application on the event loop at a fixed frame rate.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <loopkit/clock.hpp>

#include <hostloop/app_state.hpp>
#include <hostloop/event_loop.hpp>
#include <hostloop/frame.hpp>
#include <hostloop/windows.hpp>

namespace hostloop {

enum class Ended : std::uint8_t {
    // The application asked the loop to exit.
    Normally,
    // The window factory gave no window; the loop was ended at once.
    WithoutWindow,
};

namespace detail {
template <class M> struct WindowsTypes;
template <class C, class W> struct WindowsTypes<Windows<C, W>> {
    using Canvas = C;
    using Data = W;
};
} // namespace detail

// Builds the host's state, runs the loop until it ends, then releases the windows and canvases before the
// application. fps must be at least 1.
template <class A, class F, class S>
Ended run(A app, EventLoop event_loop, std::uint32_t fps, F window_factory, S state,
          std::shared_ptr<loopkit::Clock> clock = loopkit::steady_clock()) {
    using Map = std::invoke_result_t<F &, ActiveEventLoop &>;
    using C = typename detail::WindowsTypes<Map>::Canvas;
    using W = typename detail::WindowsTypes<Map>::Data;
    bool failed = false;
    {
        AppState<S, C, A, W> handler(std::move(app), frame_period(fps), std::move(window_factory),
                                     std::move(state), std::move(clock));
        event_loop.run(handler);
        failed = handler.window_failed();
    }
    return failed ? Ended::WithoutWindow : Ended::Normally;
}

} // namespace hostloop
