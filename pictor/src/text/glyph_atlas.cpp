/*
 * Draws glyphs into shared atlas textures once and turns positioned glyphs into textured quads.
 * render_atlas looks each glyph up by its id, calls rasterize on a miss, and groups the quads by
 * texture, with colour glyphs kept apart from coverage glyphs. rasterize finds a slot, adding a
 * texture when the existing ones are full, and fills it from a colour image or an outline. Cached
 * entries refer to textures by index, so the texture list and the glyph cache must be cleared
 * together.
 */
#include <pictor/text/glyph_atlas.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include <pictor/canvas.hpp>
#include <pictor/text/font.hpp>
#include <pictor/text/hash.hpp>
#include <tallyn/saturate.hpp>

#include "text/mix.hpp"

namespace pictor::text {

namespace {

// Nearest-neighbour resize of packed RGBA rows.
std::vector<std::uint8_t> resize_nearest(const font::RasterImage &image, std::size_t width,
                                         std::size_t height) {
    std::vector<std::uint8_t> out(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        // Integer scaling rounds down, so the source index stays below the source size. Shrinking
        // 128 columns to 13, the last column 12 reads column 118.
        const std::size_t sy = y * image.height / height;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t sx = x * image.width / width;
            const std::uint8_t *src = image.rgba.data() + (sy * image.width + sx) * 4;
            std::copy(src, src + 4, out.data() + (y * width + x) * 4);
        }
    }
    return out;
}

// The eight sample offsets, in sixteenths of a pixel, whose fills add up to full coverage.
constexpr std::array<std::array<int, 2>, 8> samples{
    {{-7, -1}, {-1, -5}, {3, -7}, {5, -3}, {7, 1}, {1, 5}, {-3, 7}, {-5, 3}}};

} // namespace

std::uint8_t subpixel_location(float x) {
    // Rounds the fraction to the nearest tenth: 3.27 gives 3. A fraction of 0.95 or more rounds up
    // to 10, so the result for positive x runs from 0 to 10, not 0 to 9.
    const float fx = x - std::trunc(x);
    const float tenths = std::trunc(fx / 0.1f + 0.5f) * 0.1f * 10.0f;
    return tallyn::saturating_cast<std::uint8_t>(tenths);
}

// Sizes that agree to a tenth share a key, so 12.31 and 12.34 both give 123 and reuse one cached
// glyph.
std::uint32_t tenths_key(float v) {
    return tallyn::saturating_cast<std::uint32_t>(static_cast<double>(v * 10.0f));
}

std::size_t RenderedGlyphIdHash::operator()(const RenderedGlyphId &id) const noexcept {
    // Fields are shifted into separate bit ranges before mixing, so that different ids do not
    // overlap before they are hashed: the subpixel step sits in the low byte, the render mode from
    // bit 8 and the glyph index from bit 16.
    std::uint64_t h =
        mix(id.variation_hash, (static_cast<std::uint64_t>(id.font_id.index) << 32) | id.font_id.version);
    h = mix(h, (static_cast<std::uint64_t>(id.size) << 32) | id.line_width);
    h = mix(h, (static_cast<std::uint64_t>(id.glyph_index) << 16) |
                   (static_cast<std::uint64_t>(id.render_mode) << 8) | id.subpixel_location);
    return static_cast<std::size_t>(h);
}

// Null means the glyph has not been tried yet. A pointer to an empty optional means it was tried
// and has nothing to draw.
const std::optional<RenderedGlyph> *GlyphAtlas::rendered(const RenderedGlyphId &id) const {
    auto it = rendered_glyphs_.find(id);
    return it == rendered_glyphs_.end() ? nullptr : &it->second;
}

// Expects face to be at the given coordinates already. An empty result is a glyph without a
// picture, while an error is a failure to find or fill a slot.
std::expected<std::optional<RenderedGlyph>, error::ErrorKind>
GlyphAtlas::rasterize(Canvas &canvas, const font::Font &font, font::Face &face, std::uint16_t glyph_index,
                      float font_size, std::uint16_t pixels_per_em,
                      std::span<const std::int16_t> coordinates) {
    const font::Glyph *glyph = font.glyph(face, glyph_index, coordinates);
    std::optional<font::GlyphRepresentation> representation =
        font.glyph_rendering_representation(face, glyph_index, pixels_per_em, coordinates);
    if (glyph == nullptr || !representation) {
        return std::optional<RenderedGlyph>{};
    }
    const float k = font.units_per_em() == 0 ? 0.0f : font_size / static_cast<float>(font.units_per_em());
    // Rounded up so that a partly covered last pixel still has room. With 1000 units per em, size
    // 20 and width 530, 10.6 becomes 11.
    const std::uint32_t w =
        tallyn::saturating_cast<std::uint32_t>(std::ceil(static_cast<double>(glyph->metrics.width * k)));
    const std::uint32_t h =
        tallyn::saturating_cast<std::uint32_t>(std::ceil(static_cast<double>(glyph->metrics.height * k)));
    // Two texels are added on each side. The quad takes in the inner one, for soft edges, and the
    // outer one separates neighbouring slots. A width of 11 gives a slot of 15 and a quad of 13.
    const std::size_t slot_w = static_cast<std::size_t>(w) + 4;
    const std::size_t slot_h = static_cast<std::size_t>(h) + 4;

    std::optional<std::pair<std::size_t, std::size_t>> slot;
    std::size_t texture_index = 0;
    for (; texture_index < glyph_textures_.size(); ++texture_index) {
        slot = glyph_textures_[texture_index].atlas.add_rect(slot_w, slot_h);
        if (slot) {
            break;
        }
    }
    if (!slot) {
        // The slot is tried in an empty atlas before the image is created, so a glyph too large
        // for a whole texture fails without leaving an unused image behind.
        atlas::Atlas fresh(atlas_texture_size, atlas_texture_size);
        slot = fresh.add_rect(slot_w, slot_h);
        if (!slot) {
            return std::unexpected(error::ErrorKind::GlyphTooLarge);
        }
        auto image = canvas.create_image(image::ImageInfo{atlas_texture_size, atlas_texture_size,
                                                          image::flags::NEAREST, image::PixelFormat::Rgba8});
        if (!image) {
            return std::unexpected(image.error());
        }
        glyph_textures_.push_back(FontTexture{std::move(fresh), *image});
        texture_index = glyph_textures_.size() - 1;
    }
    const image::ImageId image_id = glyph_textures_[texture_index].image_id;
    const auto dst_x = static_cast<float>(slot->first);
    const auto dst_y = static_cast<float>(slot->second);
    const auto size = static_cast<float>(atlas_texture_size);

    canvas.save();
    // Drops the caller's transform and other state, since the drawing below is in texel
    // coordinates of the atlas. Each way out after the save has to restore.
    canvas.reset_state();
    const std::int32_t bx =
        tallyn::saturating_cast<std::int32_t>(std::round(static_cast<double>(glyph->metrics.bearing_x * k)));
    const std::int32_t by =
        tallyn::saturating_cast<std::int32_t>(std::round(static_cast<double>(glyph->metrics.bearing_y * k)));
    bool color = false;
    if (auto *bitmap = std::get_if<font::GlyphRepresentation::Bitmap>(&representation->kind)) {
        // The resized image covers the whole quad, including its one-texel border, and so is
        // written one texel inside the slot.
        const std::size_t bw = static_cast<std::size_t>(w) + 2;
        const std::size_t bh = static_cast<std::size_t>(h) + 2;
        const std::vector<std::uint8_t> pixels = resize_nearest(bitmap->image, bw, bh);
        const auto source =
            image::ImageSource::try_from(image::DecodedImage{image::DecodedLayout::Rgba8, bw, bh, pixels});
        if (source) {
            if (auto written = canvas.update_image(image_id, *source, slot->first + 1, slot->second + 1);
                !written) {
                canvas.restore();
                return std::unexpected(written.error());
            }
        }
        color = true;
    } else {
        path::Path *outline = std::get<font::GlyphRepresentation::Outline>(representation->kind).path;
        // Quads count atlas rows from the opposite edge to the drawing, hence the subtraction from
        // size. The offset cancels the bearing and puts the ink two texels inside the slot: with
        // slot x 10 and bearing 1 the origin is 11, and the glyph's left edge lands on 12.
        canvas.translate(dst_x - static_cast<float>(bx) + 2.0f, size - dst_y - static_cast<float>(by) - 2.0f);
        canvas.set_render_target(RenderTarget::image(image_id));
        // The fills below add to what is there, so the slot has to start out black. The rectangle
        // uses the same flipped y as the translation.
        canvas.clear_rect(dst_x, size - dst_y - static_cast<float>(slot_h), static_cast<float>(slot_w),
                          static_cast<float>(slot_h), color::Color::black());
        // With source alpha 1 these factors simply add the colours. Eight fills of 0.125 reach 1.0
        // where all samples cover a pixel, and a pixel covered by four ends at 0.5.
        canvas.set_composite_blend_factors(BlendFactor::SrcAlpha, BlendFactor::One);
        const paint::PaintFlavor eighth{
            paint::flavor::Color{color::Color::rgba(0.125f, 0.125f, 0.125f, 1.0f)}};
        for (const auto &[dx, dy] : samples) {
            canvas.save();
            // The sample shift comes before the scale, so it is measured in pixels and not in font
            // units.
            canvas.translate(static_cast<float>(dx) / 16.0f, static_cast<float>(dy) / 16.0f);
            canvas.scale(k, k);
            canvas.fill_path_internal(*outline, eighth, false, FillRule::NonZero);
            canvas.restore();
        }
    }
    canvas.restore();
    return RenderedGlyph{texture_index,
                         w + 2,
                         h + 2,
                         bx,
                         by,
                         static_cast<std::uint32_t>(slot->first + 1),
                         static_cast<std::uint32_t>(slot->second + 1),
                         color};
}

std::expected<GlyphDrawCommands, error::ErrorKind>
GlyphAtlas::render_atlas(Canvas &canvas, FontId font_id, const font::Font &font, font::Face &face,
                         std::span<const PositionedGlyph> glyphs, float font_size, float text_scale,
                         std::span<const std::int16_t> coordinates) {
    const RenderTarget initial = canvas.render_target();
    // The fraction is dropped, so 12.7 gives 12. Zero, negative and NaN sizes fail the comparison
    // and give 0, which keeps the cast in range.
    const auto pixels_per_em =
        static_cast<std::uint16_t>(font_size > 0.0f ? std::min(font_size, 65535.0f) : 0.0f);
    const std::uint64_t variation_hash = hash::coordinates_hash(coordinates);
    std::map<std::size_t, DrawCommand> alpha;
    std::map<std::size_t, DrawCommand> colour;
    for (const PositionedGlyph &positioned : glyphs) {
        const RenderedGlyphId id{positioned.glyph_index, font_id,          tenths_key(font_size),
                                 tenths_key(text_scale), RenderMode::Fill, subpixel_location(positioned.x),
                                 variation_hash};
        auto it = rendered_glyphs_.find(id);
        if (it == rendered_glyphs_.end()) {
            auto made =
                rasterize(canvas, font, face, positioned.glyph_index, font_size, pixels_per_em, coordinates);
            if (!made) {
                // rasterize points the canvas at an atlas texture, so the caller's target is put
                // back on the error path as well as after the loop.
                canvas.set_render_target(initial);
                return std::unexpected(made.error());
            }
            // Empty results are stored too, so blank glyphs such as spaces are not tried again.
            // Errors return before this and are not remembered.
            it = rendered_glyphs_.emplace(id, *made).first;
        }
        if (!it->second) {
            continue;
        }
        const RenderedGlyph &g = *it->second;
        // Looked up by index on each pass, because rasterize may grow the texture list and move
        // its elements.
        const image::ImageId image_id = glyph_textures_[g.texture_index].image_id;
        const image::ImageInfo *info = canvas.images().info(image_id);
        const auto tw = static_cast<float>(info ? info->width : atlas_texture_size);
        const auto th = static_cast<float>(info ? info->height : atlas_texture_size);
        Quad q;
        // The extra 1 makes up for the border inside the quad. With x 10.6, bearing 2 and width 13
        // the quad runs from 11 to 24, and the ink starts at 12. Screen y points down, so the
        // upward bearing is subtracted.
        q.x0 = std::trunc(positioned.x) + static_cast<float>(g.bearing_x) - 1.0f;
        q.y0 = std::round(positioned.y) - static_cast<float>(g.bearing_y) - 1.0f;
        q.x1 = q.x0 + static_cast<float>(g.width);
        q.y1 = q.y0 + static_cast<float>(g.height);
        q.s0 = static_cast<float>(g.atlas_x) / tw;
        q.t0 = static_cast<float>(g.atlas_y) / th;
        q.s1 = static_cast<float>(g.atlas_x + g.width) / tw;
        q.t1 = static_cast<float>(g.atlas_y + g.height) / th;
        auto &commands = g.color_glyph ? colour : alpha;
        // The first glyph on a texture creates its command and later ones only add quads. The
        // ordered map makes the commands come out by ascending texture index.
        auto [entry, fresh] = commands.try_emplace(g.texture_index);
        if (fresh) {
            entry->second.image_id = image_id;
        }
        entry->second.quads.push_back(q);
    }
    canvas.set_render_target(initial);
    GlyphDrawCommands out;
    for (auto &[index, command] : alpha) {
        out.alpha_commands.push_back(std::move(command));
    }
    for (auto &[index, command] : colour) {
        out.color_commands.push_back(std::move(command));
    }
    return out;
}

void GlyphAtlas::clear(Canvas &canvas) {
    std::vector<FontTexture> textures = std::move(glyph_textures_);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared explicitly.
    glyph_textures_.clear();
    for (const FontTexture &texture : textures) {
        canvas.delete_image(texture.image_id);
    }
    // The cached entries hold indexes into the texture list just emptied; keeping them would make
    // render_atlas read past its end.
    rendered_glyphs_.clear();
}

} // namespace pictor::text
