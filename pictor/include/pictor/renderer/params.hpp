#pragma once
// The per-draw parameter block the built-in shader reads, and its 224-byte uniform form.
#include <array>
#include <cstdint>
#include <optional>

#include <pictor/geometry.hpp>
#include <pictor/image.hpp>

namespace pictor::image {
class ImageStore;
}
namespace pictor::paint {
struct PaintFlavor;
}

namespace pictor::renderer {

// The texture a glyph quad samples its mask from: none, an alpha mask or a colour image.
struct GlyphTexture {
    enum class Kind : std::uint8_t { None = 0, AlphaMask = 1, ColorTexture = 2 };
    Kind kind = Kind::None;
    image::ImageId image{};

    static constexpr GlyphTexture none() { return {}; }
    static constexpr GlyphTexture alpha_mask(image::ImageId id) { return {Kind::AlphaMask, id}; }
    static constexpr GlyphTexture color_texture(image::ImageId id) { return {Kind::ColorTexture, id}; }
    std::uint8_t kind_number() const { return static_cast<std::uint8_t>(kind); }

    friend bool operator==(const GlyphTexture &p, const GlyphTexture &q) {
        return p.kind == q.kind && (p.kind == Kind::None || p.image == q.image);
    }
};

// A scissor rectangle: the transform of its centre and its half extent.
struct Scissor {
    geometry::Transform2D transform;
    std::array<float, 2> extent{};

    friend bool operator==(const Scissor &, const Scissor &) = default;
};

namespace params {

inline constexpr std::uint8_t SHADER_TYPE_FillGradient = 0;
inline constexpr std::uint8_t SHADER_TYPE_FillImage = 1;
inline constexpr std::uint8_t SHADER_TYPE_Stencil = 2;
inline constexpr std::uint8_t SHADER_TYPE_FillImageGradient = 3;
inline constexpr std::uint8_t SHADER_TYPE_FilterImage = 4;
inline constexpr std::uint8_t SHADER_TYPE_FillColor = 5;
inline constexpr std::uint8_t SHADER_TYPE_TextureCopyUnclipped = 6;
inline constexpr std::uint8_t SHADER_TYPE_FillColorUnclipped = 7;

// Matrices are three columns of four floats: (a, b, 0, 0), (c, d, 0, 0), (e, f, 1, 0).
struct Params {
    std::array<float, 12> scissor_mat{};
    std::array<float, 12> paint_mat{};
    std::array<float, 4> inner_col{};
    std::array<float, 4> outer_col{};
    std::array<float, 2> scissor_ext{};
    std::array<float, 2> scissor_scale{};
    std::array<float, 2> extent{};
    std::array<float, 2> image_blur_filter_direction{};
    float radius = 0.0f;
    float feather = 0.0f;
    float stroke_mult = 0.0f;
    float stroke_thr = 0.0f;
    float tex_type = 0.0f;
    float image_blur_filter_sigma = 0.0f;
    std::array<float, 3> image_blur_filter_coeff{};
    std::uint8_t glyph_texture_type = 0;
    std::uint8_t shader_type = 0;

    // Every field zero.
    Params() = default;
    // The block of one draw; the paint's alpha already holds the global alpha.
    Params(const image::ImageStore &images, const geometry::Transform2D &transform,
           const paint::PaintFlavor &paint, GlyphTexture glyph_texture, const std::optional<Scissor> &scissor,
           float stroke_width, float fringe_width, float stroke_threshold);

    friend bool operator==(const Params &, const Params &) = default;
};

} // namespace params

// The 224 bytes of one parameter block as the shader's uniform buffer holds it.
struct UniformArray {
    static constexpr std::size_t size = 224;
    std::array<std::uint8_t, size> bytes{};

    static UniformArray from(const params::Params &params);
    friend bool operator==(const UniformArray &, const UniformArray &) = default;
};

} // namespace pictor::renderer
