#pragma once
// What callbacks may ask of the running event loop.
#include <hostloop/event.hpp>

namespace hostloop {

class ActiveEventLoop {
public:
    // Ends the event loop once the current callback returns.
    virtual void exit() = 0;
    virtual bool exiting() const = 0;
    // Delivers a RedrawRequested event to the window at the loop's next turn; repeated asks coalesce.
    virtual void request_redraw(WindowId window) = 0;

protected:
    ~ActiveEventLoop() = default;
};

// The callbacks an event loop drives, one at a time on its thread.
class Handler {
public:
    // Once when the loop starts (and whenever the platform resumes the application).
    virtual void resumed(ActiveEventLoop &loop) = 0;
    virtual void window_event(ActiveEventLoop &loop, WindowId window, const WindowEvent &event) = 0;
    // After the pending events of one turn are handled, before the loop waits for more.
    virtual void about_to_wait(ActiveEventLoop &loop) = 0;

protected:
    ~Handler() = default;
};

} // namespace hostloop
