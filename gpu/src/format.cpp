/*
 * Describes each texture format in three ways: a printable name, a size in bytes per texel, and
 * the OpenGL constants used to store and transfer it. The size and the GL transfer constants must
 * agree, since both describe the same texel in memory.
 */
#include "state.hpp"

#include <gpu/format.hpp>

namespace gpu {

// The views point at string literals, so they stay valid for the whole run.
std::string_view format_name(TextureFormat format) {
    switch (format) {
    case TextureFormat::R8Unorm:
        return "R8Unorm";
    case TextureFormat::Rgba8Unorm:
        return "Rgba8Unorm";
    case TextureFormat::Rgba8UnormSrgb:
        return "Rgba8UnormSrgb";
    case TextureFormat::Bgra8Unorm:
        return "Bgra8Unorm";
    case TextureFormat::Bgra8UnormSrgb:
        return "Bgra8UnormSrgb";
    case TextureFormat::Rgba16Float:
        return "Rgba16Float";
    case TextureFormat::Stencil8:
        return "Stencil8";
    }
    return "unknown";
}

// Four 16-bit channels make 8 bytes and four 8-bit channels make 4. A new format not listed here
// gets 4.
std::uint32_t bytes_per_texel(TextureFormat format) {
    switch (format) {
    case TextureFormat::R8Unorm:
    case TextureFormat::Stencil8:
        return 1;
    case TextureFormat::Rgba16Float:
        return 8;
    default:
        return 4;
    }
}

bool is_srgb(TextureFormat format) {
    return format == TextureFormat::Rgba8UnormSrgb || format == TextureFormat::Bgra8UnormSrgb;
}

bool is_stencil(TextureFormat format) {
    return format == TextureFormat::Stencil8;
}

namespace detail {

// BGRA textures are stored as RGBA in GL: the shader's red stays red. Only the byte order of
// uploads and copies differs, through the GL_BGRA transfer format.
GlFormat gl_format(TextureFormat format) {
    // The sized storage format comes first, then the transfer layout and component type. An sRGB
    // format differs from its plain twin only in storage.
    switch (format) {
    case TextureFormat::R8Unorm:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8Unorm:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8UnormSrgb:
        return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Bgra8Unorm:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Bgra8UnormSrgb:
        return {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba16Float:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case TextureFormat::Stencil8:
        return {GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Kind texture with label shadow gives texture "shadow"; an empty label leaves the kind alone,
// without quotes.
std::string object_name(const std::string &kind, const std::string &label) {
    return label.empty() ? kind : kind + " \"" + label + "\"";
}

} // namespace detail
} // namespace gpu
