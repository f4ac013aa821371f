#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace gpu {

// The texture formats of this layer (WebGPU names).
enum class TextureFormat {
    R8Unorm,
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    Bgra8UnormSrgb,
    Rgba16Float,
    Stencil8,
};

// "Rgba8Unorm", "Stencil8", ...
std::string_view format_name(TextureFormat format);
// Bytes of one texel (Stencil8: 1).
std::uint32_t bytes_per_texel(TextureFormat format);
bool is_srgb(TextureFormat format);
bool is_stencil(TextureFormat format);

} // namespace gpu

template <> struct fmt::formatter<gpu::TextureFormat> : fmt::formatter<std::string_view> {
    auto format(gpu::TextureFormat f, format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(gpu::format_name(f), ctx);
    }
};
