#pragma once
// Rasterised glyphs cached in 512 × 512 atlas textures, and the quads that draw them.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/image.hpp>
#include <pictor/text/atlas.hpp>
#include <pictor/text/font_id.hpp>

namespace pictor {
class Canvas;

// A glyph to draw: user units (the shaped position divided by the text scale) and the glyph index.
struct PositionedGlyph {
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t glyph_index = 0;
};
} // namespace pictor

namespace pictor::text {

namespace font {
class Font;
class Face;
} // namespace font

inline constexpr std::size_t atlas_texture_size = 512;

enum class RenderMode : std::uint8_t { Fill = 0, Stroke = 1 };

// x − trunc(x) to the nearest tenth, in tenths: 0 to 10.
std::uint8_t subpixel_location(float x);
// v × 10, truncated, saturated to 0..4294967295.
std::uint32_t tenths_key(float v);

struct RenderedGlyphId {
    std::uint16_t glyph_index = 0;
    FontId font_id;
    std::uint32_t size = 0;
    std::uint32_t line_width = 0;
    RenderMode render_mode = RenderMode::Fill;
    std::uint8_t subpixel_location = 0;
    std::uint64_t variation_hash = 0;

    friend bool operator==(const RenderedGlyphId &, const RenderedGlyphId &) = default;
};

struct RenderedGlyphIdHash {
    std::size_t operator()(const RenderedGlyphId &id) const noexcept;
};

struct RenderedGlyph {
    std::size_t texture_index = 0;
    // The pixel box plus a one-pixel border on each side.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t bearing_x = 0;
    std::int32_t bearing_y = 0;
    std::uint32_t atlas_x = 0;
    std::uint32_t atlas_y = 0;
    bool color_glyph = false;
};

struct FontTexture {
    atlas::Atlas atlas;
    image::ImageId image_id;
};

struct Quad {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float s0 = 0.0f;
    float t0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float s1 = 0.0f;
    float t1 = 0.0f;
};

struct DrawCommand {
    image::ImageId image_id;
    std::vector<Quad> quads;
};

// At most one command per atlas texture in each list.
struct GlyphDrawCommands {
    std::vector<DrawCommand> alpha_commands;
    std::vector<DrawCommand> color_commands;
};

class GlyphAtlas {
public:
    // Rasterises the glyphs not yet in the atlas (recording the canvas commands that draw them into the
    // atlas images) and answers the quads of all of them. Any error leaves the canvas's state and render
    // target as they were.
    std::expected<GlyphDrawCommands, error::ErrorKind>
    render_atlas(Canvas &canvas, FontId font_id, const font::Font &font, font::Face &face,
                 std::span<const PositionedGlyph> glyphs, float font_size, float text_scale,
                 std::span<const std::int16_t> coordinates);

    // Deletes every texture's image from the canvas and forgets every rendered glyph.
    void clear(Canvas &canvas);

    const std::vector<FontTexture> &glyph_textures() const { return glyph_textures_; }
    std::size_t rendered_count() const { return rendered_glyphs_.size(); }
    // The entry of a key: absent (never tried), none (nothing to draw) or the glyph.
    const std::optional<RenderedGlyph> *rendered(const RenderedGlyphId &id) const;

private:
    std::expected<std::optional<RenderedGlyph>, error::ErrorKind>
    rasterize(Canvas &canvas, const font::Font &font, font::Face &face, std::uint16_t glyph_index,
              float font_size, std::uint16_t pixels_per_em, std::span<const std::int16_t> coordinates);

    std::vector<FontTexture> glyph_textures_;
    std::unordered_map<RenderedGlyphId, std::optional<RenderedGlyph>, RenderedGlyphIdHash> rendered_glyphs_;
};

} // namespace pictor::text
