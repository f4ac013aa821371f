#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gpu {

// Device limits (the WebGPU names). For the alignments a smaller value is the better one.
struct Limits {
    std::uint32_t max_texture_dimension_1d = 8192;
    std::uint32_t max_texture_dimension_2d = 8192;
    std::uint32_t max_texture_dimension_3d = 2048;
    std::uint32_t max_texture_array_layers = 256;
    std::uint32_t max_bind_groups = 4;
    std::uint32_t max_bindings_per_bind_group = 1000;
    std::uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 8;
    std::uint32_t max_sampled_textures_per_shader_stage = 16;
    std::uint32_t max_samplers_per_shader_stage = 16;
    std::uint32_t max_uniform_buffers_per_shader_stage = 12;
    std::uint64_t max_uniform_buffer_binding_size = 65536;
    std::uint64_t max_buffer_size = 268435456;
    std::uint32_t max_vertex_buffers = 8;
    std::uint32_t max_vertex_attributes = 16;
    std::uint32_t max_vertex_buffer_array_stride = 2048;
    std::uint32_t max_color_attachments = 8;
    std::uint32_t min_uniform_buffer_offset_alignment = 256;

    bool operator==(const Limits &) const = default;

    // The WebGPU standard's default table.
    static Limits webgpu_default() { return {}; }
    // The lower table of WebGL2-class hardware.
    static Limits downlevel_webgl2();

    // The name and values of the first limit of `this` that `supported` cannot give, or nothing.
    std::optional<std::string> first_unsupported(const Limits &supported) const;
};

} // namespace gpu
