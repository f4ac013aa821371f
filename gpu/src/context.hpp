#pragma once
// One OpenGL context with its entry points. Every GL object of a device lives in its context;
// objects make it current before they touch GL.
#include "gl/api.hpp"

#include <gpu/error.hpp>

#include <expected>
#include <memory>
#include <string>

struct SDL_Window;

namespace gpu::detail {

class Context {
public:
    virtual ~Context() = default;
    // Makes this context current on the calling thread when it is not.
    virtual bool make_current() = 0;
    // Shows the window's back buffer (window contexts only).
    virtual void swap() {}
    virtual bool is_window() const { return false; }
    // A context of its own for another thread, sharing this one's objects (buffers, textures,
    // programs, samplers, fences); none where the platform cannot make one. It is made current on,
    // and released by, the thread that uses it.
    virtual std::shared_ptr<Context> create_shared() const { return nullptr; }

    gl::Api gl;
    std::string renderer;
    std::string version;
};

// A GL 3.3 core context without a display or surface (EGL, Mesa's surfaceless platform).
std::expected<std::shared_ptr<Context>, Error> create_headless_context();

// Whether a window context was ever made current on the calling thread; where none was, SDL need not
// be asked (asking leaves a thread SDL did not start state that nothing frees).
bool window_context_used_on_this_thread();

// A GL 3.3 core context on an SDL2 window.
std::expected<std::shared_ptr<Context>, Error> create_window_context(SDL_Window *window);

// Loads the entry points and reads the renderer strings of a current context.
std::expected<void, Error> finish_context(Context &context, gl::ProcLoader loader);

} // namespace gpu::detail
