/*
 * Provides a preset of modest limits and tests wanted limits against those an adapter supports,
 * giving a message for the first that does not fit.
 */
#include <gpu/limits.hpp>

#include <fmt/format.h>

namespace gpu {

// Limits not set here keep their member defaults.
Limits Limits::downlevel_webgl2() {
    Limits l;
    l.max_texture_dimension_1d = 2048;
    l.max_texture_dimension_2d = 2048;
    l.max_texture_dimension_3d = 256;
    l.max_uniform_buffers_per_shader_stage = 11;
    l.max_uniform_buffer_binding_size = 16384;
    l.max_vertex_buffer_array_stride = 255;
    return l;
}

std::optional<std::string> Limits::first_unsupported(const Limits &supported) const {
    // Widened to 64 bits so that one check serves max_buffer_size as well as the smaller fields.
    // Equal values pass.
    auto above = [](const char *name, std::uint64_t wanted,
                    std::uint64_t available) -> std::optional<std::string> {
        if (wanted > available) {
            return fmt::format("limit {} of {} is above the adapter's {}", name, wanted, available);
        }
        return std::nullopt;
    };
// Returns from the whole function at the first failure, so the order below decides which limit is
// reported. A new maximum has to be added to the list to be checked.
#define GPU_CHECK_MAX(field)                                                                                 \
    if (auto e = above(#field, field, supported.field))                                                      \
        return e;
    GPU_CHECK_MAX(max_texture_dimension_1d)
    GPU_CHECK_MAX(max_texture_dimension_2d)
    GPU_CHECK_MAX(max_texture_dimension_3d)
    GPU_CHECK_MAX(max_texture_array_layers)
    GPU_CHECK_MAX(max_bind_groups)
    GPU_CHECK_MAX(max_bindings_per_bind_group)
    GPU_CHECK_MAX(max_dynamic_uniform_buffers_per_pipeline_layout)
    GPU_CHECK_MAX(max_sampled_textures_per_shader_stage)
    GPU_CHECK_MAX(max_samplers_per_shader_stage)
    GPU_CHECK_MAX(max_uniform_buffers_per_shader_stage)
    GPU_CHECK_MAX(max_uniform_buffer_binding_size)
    GPU_CHECK_MAX(max_buffer_size)
    GPU_CHECK_MAX(max_vertex_buffers)
    GPU_CHECK_MAX(max_vertex_attributes)
    GPU_CHECK_MAX(max_vertex_buffer_array_stride)
    GPU_CHECK_MAX(max_color_attachments)
#undef GPU_CHECK_MAX
    const std::uint32_t wanted = min_uniform_buffer_offset_alignment;
    const std::uint32_t base = supported.min_uniform_buffer_offset_alignment;
    // Here a larger value is the weaker demand. With an adapter's 64, a wanted 256 passes, while
    // 32 is too small and 96 leaves a remainder of 32. Testing base for 0 first keeps the
    // remainder from dividing by zero.
    if (wanted == 0 || base == 0 || wanted < base || wanted % base != 0) {
        return fmt::format(
            "limit min_uniform_buffer_offset_alignment of {} is not a multiple of the adapter's {}", wanted,
            base);
    }
    return std::nullopt;
}

} // namespace gpu
