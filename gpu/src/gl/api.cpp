/*
 * Fills an Api table by asking the loader for each listed function in turn, stopping at the first
 * null answer.
 */
#include "gl/api.hpp"

namespace gpu::gl {

const char *load(Api &api, ProcLoader loader) {
// GetError is looked up as "glGetError"; the returned name is a literal, so nobody frees it.
#define GPU_GL_LOAD(name, type)                                                                              \
    api.name = reinterpret_cast<type>(loader("gl" #name));                                                   \
    if (api.name == nullptr)                                                                                 \
        return "gl" #name;
    GPU_GL_FUNCTIONS(GPU_GL_LOAD)
#undef GPU_GL_LOAD
    return nullptr;
}

} // namespace gpu::gl
