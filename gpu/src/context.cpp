/*
 * Completes a context that is already current: the entry points are loaded first, because the
 * renderer and version strings are then queried through them.
 */
#include "context.hpp"

#include <fmt/format.h>

namespace gpu::detail {

std::expected<void, Error> finish_context(Context &context, gl::ProcLoader loader) {
    if (const char *missing = gl::load(context.gl, loader)) {
        return std::unexpected(
            Error{ErrorKind::Device, fmt::format("OpenGL entry point {} is missing", missing)});
    }
    auto text = [&](GLenum name) {
        // GetString may return null, from which no std::string can be built.
        const GLubyte *s = context.gl.GetString(name);
        return s ? std::string(reinterpret_cast<const char *>(s)) : std::string();
    };
    context.renderer = text(GL_RENDERER);
    context.version = text(GL_VERSION);
    return {};
}

} // namespace gpu::detail
