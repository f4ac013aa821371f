// The canvas's text operations: fonts, measuring, filling and drawing atlas quads.
#include <pictor/canvas.hpp>

#include <cmath>

#include <pictor/text/canvas_text.hpp>
#include <pictor/text/font.hpp>

namespace pictor {

namespace text {

// Rounds to the nearest tenth so that slight changes of zoom share one glyph size: 1.26 becomes
// 1.3. The cap of 7 applies before the pixel ratio, so a scale of 10 at ratio 2 gives 14.
float text_scale(float average_scale, float pixel_ratio) {
    const float tenths = std::trunc(average_scale / 0.1f + 0.5f) * 0.1f;
    return std::min(tenths, 7.0f) * pixel_ratio;
}

// Covers 0 to 31 and 127 to 159, the two control ranges of Unicode with delete between them.
bool is_control_character(char32_t c) {
    return c <= 31 || (c >= 127 && c <= 159);
}

} // namespace text

namespace {

using text::textlayout::TextMetrics;

// A degenerate transform (scale 0, NaN) still measures, at scale 1, and draws nothing.
bool usable_scale(float s) {
    // The comparison is false for NaN, and isfinite removes infinity, which would turn the later
    // division by s into 0.
    return s > 0.0f && std::isfinite(s);
}

// Undoes the scale that shaping ran at. The caller must pass a usable scale, since this divides by
// it.
void to_user_units(TextMetrics &metrics, float s) {
    const float inv = 1.0f / s;
    metrics.x *= inv;
    metrics.y *= inv;
    metrics.width *= inv;
    metrics.height *= inv;
    for (auto &g : metrics.glyphs) {
        g.x *= inv;
        g.y *= inv;
        g.width *= inv;
        g.height *= inv;
    }
}

// Only the lengths are scaled; the other settings carry over unchanged.
paint::TextSettings scaled_settings(const paint::TextSettings &settings, float s) {
    paint::TextSettings scaled = settings;
    scaled.font_size *= s;
    scaled.letter_spacing *= s;
    return scaled;
}

void append(std::vector<text::DrawCommand> &into, std::vector<text::DrawCommand> &&from) {
    for (text::DrawCommand &c : from) {
        into.push_back(std::move(c));
    }
}

} // namespace

text::CanvasText &Canvas::text_state() {
    // The text state is created on first use, so the accessors that go through here can rely on it
    // being there.
    if (!text_) {
        text_ = std::make_shared<text::CanvasText>();
    }
    return *text_;
}

const text::TextContext &Canvas::text_context() {
    return text_state().text_context;
}

text::GlyphAtlas &Canvas::glyph_atlas() {
    return *text_state().glyph_atlas;
}

// Returns null when there is no atlas and does not create the text state, unlike the accessors
// above.
text::GlyphAtlas *Canvas::frame_glyph_atlas() {
    return text_ ? text_->frame_glyph_atlas.get() : nullptr;
}

void Canvas::clear_frame_glyph_atlas() {
    if (!text_ || !text_->frame_glyph_atlas) {
        return;
    }
    // The atlas is detached before clearing, so the canvas it is handed no longer refers to it.
    // The local pointer keeps it alive until clear returns.
    std::shared_ptr<text::GlyphAtlas> frame = std::move(text_->frame_glyph_atlas);
    text_->frame_glyph_atlas = nullptr;
    frame->clear(*this);
}

float Canvas::text_scale() const {
    return text::text_scale(state().transform.average_scale(), pixel_ratio_);
}

std::expected<text::FontId, error::ErrorKind> Canvas::add_font_mem(std::span<const std::uint8_t> bytes) {
    return text_context().borrow().add_font_mem(bytes);
}

std::expected<TextMetrics, error::ErrorKind> Canvas::measure_text(float x, float y, std::string_view text,
                                                                  const paint::TextSettings &settings) {
    float s = text_scale();
    if (!usable_scale(s)) {
        s = 1.0f;
    }
    // Position and size are scaled together and the result is divided back. With s = 2, a font of
    // 10 at x = 5 is shaped at 20 from x = 10.
    auto metrics =
        text::textlayout::shape(x * s, y * s, text_context().borrow(), scaled_settings(settings, s), text);
    if (!metrics) {
        return metrics;
    }
    to_user_units(*metrics, s);
    return metrics;
}

std::expected<TextMetrics, error::ErrorKind> Canvas::fill_text(float x, float y, std::string_view text,
                                                               const paint::TextSettings &settings,
                                                               const paint::Paint &paint) {
    return draw_text(x, y, text, settings, paint);
}

// Shapes the text at the scaled size, draws it in runs of one font and returns the metrics in user
// units. Glyph positions stay scaled until each run converts its own.
std::expected<TextMetrics, error::ErrorKind> Canvas::draw_text(float x, float y, std::string_view text,
                                                               const paint::TextSettings &settings,
                                                               const paint::Paint &paint) {
    const float scale = text_scale();
    if (!usable_scale(scale)) {
        return measure_text(x, y, text, settings);
    }
    const float s = scale;
    const paint::TextSettings scaled = scaled_settings(settings, s);
    text::TextContextImpl &context = text_context().borrow();
    auto shaped = text::textlayout::shape(x * s, y * s, context, scaled, text);
    if (!shaped) {
        return shaped;
    }
    // Worked out once from the first font id and then passed to every run.
    const std::vector<std::int16_t> coordinates =
        text::normalize_variations(context, scaled.font_ids[0], scaled.font_variations);

    // Control characters are dropped from drawing only; they keep their place in the returned
    // metrics.
    std::vector<text::textlayout::ShapedGlyph> kept;
    kept.reserve(shaped->glyphs.size());
    for (const auto &g : shaped->glyphs) {
        if (!text::is_control_character(g.character)) {
            kept.push_back(g);
        }
    }
    const float font_size = scaled.font_size / s;
    // Splits the glyphs where the font changes, in text order: fonts A A B A give three runs. If a
    // run fails, the error is returned and the runs before it stay drawn.
    for (std::size_t start = 0; start < kept.size();) {
        std::size_t end = start;
        while (end < kept.size() && kept[end].font_id == kept[start].font_id) {
            ++end;
        }
        auto drawn =
            draw_glyph_run(std::span(kept).subspan(start, end - start), font_size, s, coordinates, paint);
        if (!drawn) {
            return std::unexpected(drawn.error());
        }
        start = end;
    }
    // The runs worked on copies in kept, so this changes only what the caller gets back.
    to_user_units(*shaped, s);
    return shaped;
}

// The run must hold at least one glyph, all of one font, since the font is taken from its first.
// Large outlines are filled as paths, while small glyphs and bitmaps become atlas quads that are
// drawn together at the end.
std::expected<void, error::ErrorKind>
Canvas::draw_glyph_run(std::span<const text::textlayout::ShapedGlyph> run, float font_size, float s,
                       std::span<const std::int16_t> coordinates, const paint::Paint &paint) {
    const float inv = 1.0f / s;
    // Limited before the cast because converting a float outside the range of the integer is
    // undefined. The fraction is cut off, and NaN fails the comparison and gives 0.
    const auto pixels_per_em =
        static_cast<std::uint16_t>(font_size > 0.0f ? std::min(font_size, 65535.0f) : 0.0f);
    text::TextContextImpl &context = text_context().borrow();
    const text::FontId font_id = run.front().font_id;
    const text::font::Font *font = context.font(font_id);
    if (font == nullptr) {
        return std::unexpected(error::ErrorKind::FontNotFound);
    }
    text::font::Face &face = font->face_ref_with_normalized_coords(coordinates);
    std::vector<PositionedGlyph> outlines;
    std::vector<PositionedGlyph> bitmaps;
    for (const text::textlayout::ShapedGlyph &g : run) {
        const PositionedGlyph p{g.x * inv, g.y * inv, g.glyph_index};
        // A glyph that exists but has no path counts as a bitmap. One the font does not return at
        // all goes with the outlines.
        const text::font::Glyph *glyph = font->glyph(face, p.glyph_index, coordinates);
        (glyph != nullptr && !glyph->path ? bitmaps : outlines).push_back(p);
    }
    text::GlyphDrawCommands commands;
    if (font_size > text::large_text_size) {
        // Font units to user units: an em of 2048 units at size 128 gives 0.0625.
        const float k = font_size / static_cast<float>(font->units_per_em());
        for (const PositionedGlyph &p : outlines) {
            auto representation =
                font->glyph_rendering_representation(face, p.glyph_index, pixels_per_em, coordinates);
            // A glyph without a representation is skipped and the rest of the run still draws.
            if (!representation) {
                continue;
            }
            if (auto *outline =
                    std::get_if<text::font::GlyphRepresentation::Outline>(&representation->kind)) {
                // Saved and restored around each glyph, or the offsets and scales would add up
                // along the run.
                save();
                translate(p.x, p.y);
                // Font outlines have y pointing up and the canvas has it pointing down, hence the
                // negative factor.
                scale(k, -k);
                fill_path_internal(*outline->path, paint.kind, paint.anti_alias, FillRule::NonZero);
                restore();
            }
        }
        if (!bitmaps.empty()) {
            text::CanvasText &state = text_state();
            // Large bitmaps go to an atlas apart from the lasting one, made on demand and dropped
            // by clear_frame_glyph_atlas.
            if (!state.frame_glyph_atlas) {
                state.frame_glyph_atlas = std::make_shared<text::GlyphAtlas>();
            }
            // A share of its own keeps the atlas alive while render_atlas works with the canvas
            // that also holds it.
            const std::shared_ptr<text::GlyphAtlas> frame = state.frame_glyph_atlas;
            auto made = frame->render_atlas(*this, font_id, *font, face, bitmaps, font_size, s, coordinates);
            if (!made) {
                return std::unexpected(made.error());
            }
            commands = std::move(*made);
        }
    } else {
        const std::shared_ptr<text::GlyphAtlas> atlas = text_state().glyph_atlas;
        auto made = atlas->render_atlas(*this, font_id, *font, face, outlines, font_size, s, coordinates);
        if (!made) {
            return std::unexpected(made.error());
        }
        commands = std::move(*made);
        // Bitmaps are rendered by a second call on the same atlas. The alpha and colour lists are
        // joined separately because each is drawn with its own kind of glyph texture.
        if (!bitmaps.empty()) {
            auto more = atlas->render_atlas(*this, font_id, *font, face, bitmaps, font_size, s, coordinates);
            if (!more) {
                return std::unexpected(more.error());
            }
            append(commands.alpha_commands, std::move(more->alpha_commands));
            append(commands.color_commands, std::move(more->color_commands));
        }
    }
    // A large run of outlines alone arrives with no commands, so this draws nothing more.
    draw_glyph_commands(commands, paint);
    return {};
}

void Canvas::draw_glyph_commands(const text::GlyphDrawCommands &commands, const paint::Paint &paint) {
    const geometry::Transform2D transform = state().transform;
    paint::PaintFlavor flavor = paint.kind;
    // The canvas's alpha is applied to a copy, which leaves the caller's paint as it was.
    flavor.multiply_alpha(state().alpha);
    std::vector<renderer::Vertex> vertices;
    const auto emit = [&](const text::DrawCommand &command, renderer::GlyphTexture texture) {
        // Clearing keeps the capacity, so one buffer serves all the commands in turn.
        vertices.clear();
        vertices.reserve(command.quads.size() * 6);
        for (const text::Quad &q : command.quads) {
            const auto vertex = [&](float x, float y, float s, float t) {
                // Only the position goes through the transform; the texture coordinates pass
                // unchanged.
                const auto p = transform.transform_point(x, y);
                vertices.emplace_back(p.x, p.y, s, t);
            };
            // Two triangles share the diagonal from (x0, y0) to (x1, y1) and wind the same way, so
            // culling would treat both alike.
            vertex(q.x0, q.y0, q.s0, q.t0);
            vertex(q.x1, q.y1, q.s1, q.t1);
            vertex(q.x1, q.y0, q.s1, q.t0);
            vertex(q.x0, q.y0, q.s0, q.t0);
            vertex(q.x0, q.y1, q.s0, q.t1);
            vertex(q.x1, q.y1, q.s1, q.t1);
        }
        render_triangles(vertices, transform, flavor, texture);
    };
    for (const text::DrawCommand &command : commands.alpha_commands) {
        emit(command, renderer::GlyphTexture::alpha_mask(command.image_id));
    }
    // Colour glyphs are drawn after all the alpha ones, whatever their place in the run.
    for (const text::DrawCommand &command : commands.color_commands) {
        emit(command, renderer::GlyphTexture::color_texture(command.image_id));
    }
}

} // namespace pictor
