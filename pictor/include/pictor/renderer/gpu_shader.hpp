#pragma once
// The built-in shader of the GPU renderer.
#include <gpu/resources.hpp>

namespace pictor::renderer::gpu {

// The label of the shader module: the name of the file that holds the source.
inline constexpr const char *SHADER_LABEL = "pictor/src/renderer/gpu/shader_source.cpp";

// The module: entry points "vs_main" (the output), "vs_main_texture" (textures and images) and
// "fs_main"; group 0 binding 0 the view size, group 1 the parameters, image and glyph textures.
::gpu::ShaderModuleDescriptor shader_module_descriptor();

} // namespace pictor::renderer::gpu
