/*
 * Owns a font's bytes together with the face parsed from them, and caches glyph shapes and metrics
 * in font units. The face is shared, changeable state even behind const methods: the calls that
 * take variations or coordinates move it, and the last one wins. Callers therefore get a
 * positioned face first and pass it to the glyph calls with the same coordinates.
 */
#include <pictor/text/font.hpp>

#include <cmath>

#include <pictor/text/hash.hpp>

#include "text/face.hpp"

namespace pictor::text::font {

FontMetrics FontMetrics::scaled(float font_size, std::uint16_t units_per_em) const {
    // With 1000 units per em and size 16, an ascender of 800 becomes 12.8. Zero units give zero
    // metrics instead of a division by zero.
    const float k = units_per_em == 0 ? 0.0f : font_size / static_cast<float>(units_per_em);
    return FontMetrics{ascender * k, descender * k, height * k};
}

std::expected<Font, error::ErrorKind> Font::new_with_data(std::vector<std::uint8_t> data,
                                                          std::uint32_t face_index,
                                                          std::shared_ptr<FontLibrary> library) {
    Font font;
    // Stored before parsing because the face keeps pointing into these bytes; it must be given
    // data_, not the parameter.
    font.data_ = std::move(data);
    font.face_index_ = face_index;
    font.library_ = std::move(library);
    font.face_ = Face::parse(font.library_, font.data_, face_index);
    if (!font.face_) {
        return std::unexpected(error::ErrorKind::FontUnreadable);
    }
    const std::int16_t ascender = font.face_->ascender();
    const std::int16_t descender = font.face_->descender();
    // The descender is normally negative, so 800 and -200 give a height of 1000.
    const auto height = static_cast<std::int16_t>(ascender - descender);
    font.metrics_ =
        FontMetrics{static_cast<float>(ascender), static_cast<float>(descender), static_cast<float>(height)};
    font.units_per_em_ = font.face_->units_per_em();
    return font;
}

Font::Font(Font &&) noexcept = default;
Font &Font::operator=(Font &&) noexcept = default;
Font::~Font() = default;

std::vector<VariationAxis> Font::variation_axes() const {
    return face_->axes();
}

std::vector<std::int16_t> Font::normalize_variations(const paint::FontVariations &variations) const {
    face_->set_variations(variations);
    return face_->normalized_coords();
}

Face &Font::face_ref_with_normalized_coords(std::span<const std::int16_t> coordinates) const {
    face_->set_normalized_coords(coordinates);
    return *face_;
}

Face &Font::face_with_variations(const paint::FontVariations &variations) const {
    face_->set_variations(variations);
    return *face_;
}

Glyph *Font::glyph(Face &face, std::uint16_t glyph_index, std::span<const std::int16_t> coordinates) const {
    // The key holds only a hash of the coordinates, and nothing here moves the face to them. A
    // face at other coordinates would store the wrong shape under this key.
    const GlyphKey key{glyph_index, hash::coordinates_hash(coordinates)};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
    }
    // The huge size request makes raster_image fall back to the largest strike, whose pixel
    // metrics are scaled to font units. At 2048 units and 128 pixels per em k is 16, so a width of
    // 136 becomes 2176. The glyph stores no path, which marks it as an image.
    if (auto image = face.raster_image(glyph_index, 65535)) {
        const float k = image->pixels_per_em == 0
                            ? 1.0f
                            : static_cast<float>(units_per_em_) / static_cast<float>(image->pixels_per_em);
        const auto w = static_cast<float>(image->width);
        const auto h = static_cast<float>(image->height);
        const auto x = static_cast<float>(image->x);
        const auto y = static_cast<float>(image->y);
        Glyph glyph{std::nullopt, GlyphMetrics{w * k, h * k, x * k, (y + h) * k}};
        return &glyphs_.emplace(key, std::move(glyph)).first->second;
    }
    path::Path outline;
    const std::optional<BoundingBox> box = face.outline(glyph_index, outline);
    if (!box) {
        return nullptr;
    }
    Glyph glyph{std::move(outline),
                GlyphMetrics{box->x_max - box->x_min, box->y_max - box->y_min, box->x_min, box->y_max}};
    return &glyphs_.emplace(key, std::move(glyph)).first->second;
}

std::optional<GlyphRepresentation>
Font::glyph_rendering_representation(Face &face, std::uint16_t glyph_index, std::uint16_t pixels_per_em,
                                     std::span<const std::int16_t> coordinates) const {
    // A colour image is preferred, and it is fetched again on each call for the requested size. An
    // outline result points into the cached glyph and does not own the path.
    if (auto image = face.raster_image(glyph_index, pixels_per_em)) {
        return GlyphRepresentation{GlyphRepresentation::Bitmap{std::move(*image)}};
    }
    Glyph *glyph = this->glyph(face, glyph_index, coordinates);
    if (glyph != nullptr && glyph->path) {
        return GlyphRepresentation{GlyphRepresentation::Outline{&*glyph->path}};
    }
    return std::nullopt;
}

} // namespace pictor::text::font
