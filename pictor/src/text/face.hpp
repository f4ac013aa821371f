#pragma once
// The font parser (FreeType) and the shaping face (HarfBuzz) behind pictor::text::font::Face.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <pictor/path/path.hpp>
#include <pictor/text/font.hpp>

namespace pictor::text {

class FontLibrary {
public:
    FontLibrary() = default;
    FontLibrary(const FontLibrary &) = delete;
    FontLibrary &operator=(const FontLibrary &) = delete;
    ~FontLibrary();
    FT_Library library = nullptr;
};

namespace font {

struct BoundingBox {
    float x_min, y_min, x_max, y_max;
};

class Face {
public:
    // None when the bytes hold no face of that index. The bytes must outlive the face.
    static std::unique_ptr<Face> parse(const std::shared_ptr<FontLibrary> &library,
                                       std::span<const std::uint8_t> data, std::uint32_t face_index);
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;
    ~Face();

    std::int16_t ascender() const;
    std::int16_t descender() const;
    std::uint16_t units_per_em() const;
    const std::vector<VariationAxis> &axes() const { return axes_; }

    // Back to the default instance, then each (tag, user value); unknown tags are ignored.
    void set_variations(const paint::FontVariations &variations);
    // Axis i (below the count) at the user value of coordinate i; the other axes at their defaults.
    void set_normalized_coords(std::span<const std::int16_t> coordinates);
    // The current normalized coordinates, one per axis (at most 64), in 1/16384 units.
    std::vector<std::int16_t> normalized_coords() const;

    // The outline in font units for the current coordinates; the bounding box, or none without outline.
    std::optional<BoundingBox> outline(std::uint16_t glyph_index, path::Path &into);
    // A colour image from the strike that serves this size best (the smallest at least as large, else the
    // largest); none when the face has no colour strikes or no image for the glyph.
    std::optional<RasterImage> raster_image(std::uint16_t glyph_index, std::uint16_t pixels_per_em);

    // The shaping font at the current coordinates, in font units.
    hb_font_t *shaping_font() { return hb_font_; }

private:
    Face() = default;
    void apply_design(std::vector<FT_Fixed> design);

    std::shared_ptr<FontLibrary> library_;
    FT_Face face_ = nullptr;
    hb_font_t *hb_font_ = nullptr;
    std::vector<VariationAxis> axes_;
    std::vector<FT_Fixed> design_;
    std::uint16_t units_per_em_ = 0;
    std::int16_t ascender_ = 0;
    std::int16_t descender_ = 0;
};

} // namespace font
} // namespace pictor::text
