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

    gl::Api gl;
    std::string renderer;
    std::string version;
};

// A GL 3.3 core context without a display or surface (EGL, Mesa's surfaceless platform).
std::expected<std::shared_ptr<Context>, Error> create_headless_context();

// A GL 3.3 core context on an SDL2 window.
std::expected<std::shared_ptr<Context>, Error> create_window_context(SDL_Window *window);

// Loads the entry points and reads the renderer strings of a current context.
std::expected<void, Error> finish_context(Context &context, gl::ProcLoader loader);

} // namespace gpu::detail
