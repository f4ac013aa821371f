#pragma once
// A registered font: its bytes, metrics and glyph cache.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/path/path.hpp>
#include <pictor/text/settings.hpp>

namespace pictor::text {

// The font parser's library handle, shared by the fonts of one text context.
class FontLibrary;
std::shared_ptr<FontLibrary> make_font_library();

namespace font {

struct FontMetrics {
    float ascender = 0.0f;
    // Negative below the baseline.
    float descender = 0.0f;
    float height = 0.0f;

    // All three times font size / units per em.
    FontMetrics scaled(float font_size, std::uint16_t units_per_em) const;
};

// Font units.
struct GlyphMetrics {
    float width = 0.0f;
    float height = 0.0f;
    float bearing_x = 0.0f;
    float bearing_y = 0.0f;
};

struct Glyph {
    // The outline in font units, y up; none for a glyph that has only a raster image.
    std::optional<path::Path> path;
    GlyphMetrics metrics;
};

// A colour strike image, decoded to straight RGBA rows.
struct RasterImage {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Origin of the image's bottom-left corner in strike pixels, y up.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t pixels_per_em = 0;
};

struct GlyphRepresentation {
    struct Outline {
        path::Path *path;
    };
    struct Bitmap {
        RasterImage image;
    };
    std::variant<Outline, Bitmap> kind;
};

struct VariationAxis {
    std::uint32_t tag = 0;
    float minimum = 0.0f;
    float default_value = 0.0f;
    float maximum = 0.0f;
};

// A parsed face with its variation coordinates; the shaper and the rasteriser read it.
class Face;

class Font {
public:
    // Parses face `face_index` of the bytes; FontUnreadable when they hold no such face.
    static std::expected<Font, error::ErrorKind> new_with_data(std::vector<std::uint8_t> data,
                                                               std::uint32_t face_index,
                                                               std::shared_ptr<FontLibrary> library);
    Font(Font &&) noexcept;
    Font &operator=(Font &&) noexcept;
    ~Font();

    std::span<const std::uint8_t> data() const { return data_; }
    std::uint32_t face_index() const { return face_index_; }
    const FontMetrics &metrics() const { return metrics_; }
    std::uint16_t units_per_em() const { return units_per_em_; }
    std::vector<VariationAxis> variation_axes() const;

    // Sets every (tag, value) on a fresh face and answers its normalized coordinates (1/16384 units).
    std::vector<std::int16_t> normalize_variations(const paint::FontVariations &variations) const;
    // The face set to the user values of these normalized coordinates (axes in the face's order).
    Face &face_ref_with_normalized_coords(std::span<const std::int16_t> coordinates) const;
    // The face with the variations set, as shaping uses it.
    Face &face_with_variations(const paint::FontVariations &variations) const;

    // The cached glyph for (index, coordinates), made on first use from the face as it is set; null for a
    // glyph with neither outline nor raster image (tried again on a later call).
    Glyph *glyph(Face &face, std::uint16_t glyph_index, std::span<const std::int16_t> coordinates) const;
    // A colour image at this size when the face has one, else the outline, else none.
    std::optional<GlyphRepresentation>
    glyph_rendering_representation(Face &face, std::uint16_t glyph_index, std::uint16_t pixels_per_em,
                                   std::span<const std::int16_t> coordinates) const;

    std::size_t cached_glyphs() const { return glyphs_.size(); }

private:
    struct GlyphKey {
        std::uint16_t glyph_index;
        std::uint64_t coordinates_hash;
        friend bool operator==(const GlyphKey &, const GlyphKey &) = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey &k) const noexcept {
            return static_cast<std::size_t>(
                (k.coordinates_hash ^ (k.coordinates_hash >> 29)) * 0x9E3779B97F4A7C15ULL + k.glyph_index);
        }
    };

    Font() = default;

    std::vector<std::uint8_t> data_;
    std::uint32_t face_index_ = 0;
    FontMetrics metrics_;
    std::uint16_t units_per_em_ = 0;
    std::shared_ptr<FontLibrary> library_;
    // The one parsed face, set to whatever coordinates its last user asked for.
    std::unique_ptr<Face> face_;
    // Filled through shared access and never emptied; nodes stay put, so pointers to glyphs stay valid.
    mutable std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
};

} // namespace font
} // namespace pictor::text
