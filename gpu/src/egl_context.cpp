#include "context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <fmt/format.h>

namespace gpu::detail {
namespace {

std::string egl_error_text() {
    return fmt::format("EGL error 0x{:04x}", static_cast<unsigned>(eglGetError()));
}

void release_window_context();

const EGLint core_attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  3,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};

class EglContext final : public Context {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override {
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display_, context_);
        // The display stays initialised: other contexts of this process may share it.
    }
    bool make_current() override {
        if (eglGetCurrentContext() == context_) {
            return true;
        }
        release_window_context();
        // The bound API is the thread's own: a thread that has not bound desktop OpenGL yet does now.
        return eglBindAPI(EGL_OPENGL_API) == EGL_TRUE &&
               eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    std::shared_ptr<Context> create_shared() const override {
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
            return nullptr;
        }
        EGLContext shared = eglCreateContext(display_, EGL_NO_CONFIG_KHR, context_, core_attributes);
        if (shared == EGL_NO_CONTEXT) {
            return nullptr;
        }
        auto result = std::make_shared<EglContext>(display_, shared);
        // Entry points from eglGetProcAddress serve every context of the display.
        result->gl = gl;
        result->renderer = renderer;
        result->version = version;
        return result;
    }

private:
    EGLDisplay display_;
    EGLContext context_;
};

// The GL dispatch refuses an EGL context while a window (GLX) context is current on the thread. SDL is
// asked only on threads that made a window context current: on others (band helpers, the driver
// warm-up) it would leave thread state that nothing frees.
void release_window_context() {
    if (window_context_used_on_this_thread() && SDL_GL_GetCurrentContext() != nullptr) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
}

void *egl_loader(const char *name) {
    return reinterpret_cast<void *>(eglGetProcAddress(name));
}

} // namespace

std::expected<std::shared_ptr<Context>, Error> create_headless_context() {
    auto fail = [](std::string what) {
        return std::unexpected(Error{ErrorKind::NoAdapter, std::move(what)});
    };
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return fail(fmt::format("no surfaceless EGL display ({})", egl_error_text()));
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return fail(fmt::format("eglInitialize failed ({})", egl_error_text()));
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return fail(fmt::format("desktop OpenGL is not available through EGL ({})", egl_error_text()));
    }
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, core_attributes);
    if (context == EGL_NO_CONTEXT) {
        return fail(fmt::format("no OpenGL 3.3 core context ({})", egl_error_text()));
    }
    release_window_context();
    auto result = std::make_shared<EglContext>(display, context);
    if (!result->make_current()) {
        return fail(fmt::format("eglMakeCurrent failed ({})", egl_error_text()));
    }
    if (auto done = finish_context(*result, egl_loader); !done) {
        return std::unexpected(done.error());
    }
    return result;
}

} // namespace gpu::detail
