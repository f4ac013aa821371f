#pragma once
// The handler the host gives the event loop: frame pacing, the keyboard block after focus, surface resizes,
// and the calls into the application.
#include <algorithm>
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <loopkit/clock.hpp>
#include <loopkit/render.hpp>
#include <loopkit/update.hpp>

#include <hostloop/active_loop.hpp>
#include <hostloop/event.hpp>
#include <hostloop/frame.hpp>
#include <hostloop/windows.hpp>

namespace hostloop {

// Showing a recorded frame on a window.
template <class A, class C, class W>
concept Present = requires(A &app, C &canvas, W &data) {
    app.present(canvas, data);
};

// Handling one window event with the host's input state S and the window map.
template <class A, class S, class C, class W>
concept WindowInput = requires(A &app, WindowId id, const WindowEvent &event, ActiveEventLoop &loop, S &state,
                               Windows<C, W> &windows) {
    app.input(id, event, loop, state, windows);
};

template <class A, class S, class C, class W>
concept Application =
    loopkit::Update<A> && loopkit::Render<A, C> && Present<A, C, W> && WindowInput<A, S, C, W>;

// Keyboard events this soon after the window gains focus are dropped.
inline constexpr std::chrono::milliseconds focus_key_block{50};

template <class S, class C, class A, class W>
requires Application<A, S, C, W>
class AppState final : public Handler {
public:
    using WindowFactory = std::move_only_function<Windows<C, W>(ActiveEventLoop &)>;

    AppState(A app, std::chrono::nanoseconds frame_duration, WindowFactory window_factory, S state,
             std::shared_ptr<loopkit::Clock> clock)
        : clock_(std::move(clock)), app_(std::move(app)), frame_duration_(frame_duration),
          last_frame_(clock_->now()), window_factory_(std::move(window_factory)), state_(std::move(state)) {}

    ~AppState() { windows_ = {}; }

    void resumed(ActiveEventLoop &loop) override {
        if (has_windows_ || !window_factory_) {
            return;
        }
        auto factory = std::exchange(window_factory_, WindowFactory{});
        windows_ = factory(loop);
        has_windows_ = true;
        last_frame_ = clock_->now();
        // No window means nothing will ever draw, close or wake the loop: end it and let the caller know.
        if (windows_.empty()) {
            window_failed_ = true;
            loop.exit();
        }
    }

    void about_to_wait(ActiveEventLoop &loop) override {
        if (!has_windows_) {
            return;
        }
        app_.update(loopkit::as_seconds(frame_duration_));
        const auto spent = clock_->now() - last_frame_;
        if (spent < frame_duration_) {
            clock_->sleep_for(std::chrono::duration_cast<std::chrono::nanoseconds>(frame_duration_ - spent));
        }
        for (auto &[id, entry] : windows_) {
            loop.request_redraw(id);
        }
        last_frame_ = clock_->now();
    }

    void window_event(ActiveEventLoop &loop, WindowId id, const WindowEvent &event) override {
        if (!has_windows_) {
            return;
        }
        if (const auto *focus = std::get_if<event::Focused>(&event)) {
            if (focus->focused) {
                keys_blocked_until_ = clock_->now() + focus_key_block;
            } else {
                keys_blocked_until_.reset();
            }
        }
        if (std::holds_alternative<event::KeyboardInput>(event) && keys_blocked_until_ &&
            clock_->now() < *keys_blocked_until_) {
            return;
        }
        if (const auto *resized = std::get_if<event::Resized>(&event)) {
            if (auto *entry = windows_.find(id)) {
                entry->first.reconfigure(std::max<std::uint32_t>(resized->width, 1),
                                         std::max<std::uint32_t>(resized->height, 1));
            }
        }
        app_.input(id, event, loop, state_, windows_);
        if (std::holds_alternative<event::RedrawRequested>(event)) {
            if (auto *entry = windows_.find(id)) {
                app_.render(entry->second);
                app_.present(entry->second, entry->first);
            }
        }
    }

    // Whether the window factory gave no window.
    bool window_failed() const { return window_failed_; }

    A &app() { return app_; }
    S &state() { return state_; }
    Windows<C, W> *windows() { return has_windows_ ? &windows_ : nullptr; }

private:
    std::shared_ptr<loopkit::Clock> clock_;
    A app_;
    std::chrono::nanoseconds frame_duration_;
    loopkit::Instant last_frame_;
    std::optional<loopkit::Instant> keys_blocked_until_;
    WindowFactory window_factory_;
    // Absent until the first resume; then it exists for good, possibly empty.
    Windows<C, W> windows_;
    bool has_windows_ = false;
    S state_;
    bool window_failed_ = false;
};

} // namespace hostloop
