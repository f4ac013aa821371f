/*
 * Writes a parameter block into the fixed byte layout that the shader reads back as vec4 words.
 * Every offset has to agree with the shader's unpacking, where byte offset divided by 16 gives the
 * word.
 */
#include <pictor/renderer/params.hpp>

#include <bit>
#include <cstring>

namespace pictor::renderer {

namespace {
// Shifting out the bits gives little-endian bytes on any host: 1.0 is 0x3F800000 and becomes 00 00
// 80 3F.
void put(std::array<std::uint8_t, UniformArray::size> &out, std::size_t offset, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

template <std::size_t N>
void put_all(std::array<std::uint8_t, UniformArray::size> &out, std::size_t offset,
             const std::array<float, N> &v) {
    for (std::size_t i = 0; i < N; ++i) {
        put(out, offset + 4 * i, v[i]);
    }
}
} // namespace

UniformArray UniformArray::from(const params::Params &p) {
    UniformArray u;
    put_all(u.bytes, 0, p.scissor_mat);
    put_all(u.bytes, 48, p.paint_mat);
    put_all(u.bytes, 96, p.inner_col);
    put_all(u.bytes, 112, p.outer_col);
    put_all(u.bytes, 128, p.scissor_ext);
    put_all(u.bytes, 136, p.scissor_scale);
    put_all(u.bytes, 144, p.extent);
    put(u.bytes, 152, p.radius);
    put(u.bytes, 156, p.feather);
    put(u.bytes, 160, p.stroke_mult);
    put(u.bytes, 164, p.stroke_thr);
    put(u.bytes, 168, p.tex_type);
    // The shader's block holds only floats, so the integer kinds are converted here and cast back
    // to int there.
    put(u.bytes, 172, static_cast<float>(p.shader_type));
    put(u.bytes, 176, static_cast<float>(p.glyph_texture_type));
    put(u.bytes, 180, p.image_blur_filter_sigma);
    put_all(u.bytes, 184, p.image_blur_filter_direction);
    // These three floats end at byte 204, and the last four of the 208 bytes are padding.
    put_all(u.bytes, 192, p.image_blur_filter_coeff);
    return u;
}

} // namespace pictor::renderer
