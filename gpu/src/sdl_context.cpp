/*
 * Wraps the OpenGL context of an SDL window as a Context. create_window_context sets the
 * attributes, creates the context, makes it current and passes sdl_loader to finish_context. Both
 * creation and a real switch in make_current first detach a current EGL context and set a
 * thread-local flag, which window_context_used_on_this_thread reports.
 */
#include "context.hpp"
#include <gpu/driver_pin.hpp>

#include <EGL/egl.h>
#include <SDL.h>
#include <fmt/format.h>

namespace gpu::detail {
namespace {

// Never goes back to false. It is set before each attempt, so a failed one counts too.
thread_local bool window_context_used = false;

// The GL dispatch refuses a window context while an EGL context of ours is current on the thread.
void release_headless_context() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

class SdlContext final : public Context {
public:
    SdlContext(SDL_Window *window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlContext() override { SDL_GL_DeleteContext(context_); }
    bool make_current() override {
        // Both are compared because a context can be current with another window. A match skips
        // the EGL release and the switch.
        if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_) {
            return true;
        }
        release_headless_context();
        window_context_used = true;
        return SDL_GL_MakeCurrent(window_, context_) == 0;
    }
    void swap() override { SDL_GL_SwapWindow(window_); }
    bool is_window() const override { return true; }

private:
    SDL_Window *window_;
    SDL_GLContext context_;
};

void *sdl_loader(const char *name) {
    return SDL_GL_GetProcAddress(name);
}

} // namespace

bool window_context_used_on_this_thread() {
    return window_context_used;
}

std::expected<std::shared_ptr<Context>, Error> create_window_context(SDL_Window *window) {
    if (window == nullptr) {
        return std::unexpected(Error{ErrorKind::Surface, "no window"});
    }
    // SDL reads these attributes while creating a context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    release_headless_context();
    window_context_used = true; // SDL makes the new context current
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        return std::unexpected(
            Error{ErrorKind::Surface, fmt::format("failed to create an OpenGL context: {}", SDL_GetError())});
    }
    gpu::keep_gl_driver_loaded();
    // The wrapper owns the context from here, so the failure returns below delete it. The window
    // is only pointed to.
    auto result = std::make_shared<SdlContext>(window, context);
    if (!result->make_current()) {
        return std::unexpected(
            Error{ErrorKind::Surface, fmt::format("SDL_GL_MakeCurrent: {}", SDL_GetError())});
    }
    if (auto done = finish_context(*result, sdl_loader); !done) {
        return std::unexpected(done.error());
    }
    return result;
}

} // namespace gpu::detail
