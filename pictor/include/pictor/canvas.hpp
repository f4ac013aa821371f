#pragma once
// The immediate-mode canvas: drawing calls record commands and vertices; one flush renders them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <pictor/color.hpp>
#include <pictor/composite.hpp>
#include <pictor/geometry.hpp>
#include <pictor/gradient_store.hpp>
#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>
#include <pictor/path/prepared.hpp>
#include <pictor/render_target.hpp>
#include <pictor/renderer/renderer.hpp>
#include <pictor/state.hpp>

namespace pictor::text {
struct CanvasText;
struct FontId;
struct GlyphDrawCommands;
class GlyphAtlas;
class TextContext;
namespace textlayout {
struct ShapedGlyph;
struct TextMetrics;
} // namespace textlayout
} // namespace pictor::text
namespace pictor::paint {
struct TextSettings;
}

namespace pictor {

// All state and drawing of a canvas. It is made through CanvasWith, which owns the renderer;
// drawing code takes a Canvas&.
class Canvas {
public:
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // Size of the screen target; fringe and tolerances follow the pixel ratio.
    void set_size(std::uint32_t width, std::uint32_t height, float pixel_ratio);
    // Size of the current render target (an image's size, 0 when that image is gone).
    std::uint32_t width() const;
    std::uint32_t height() const;
    void set_render_target(const RenderTarget &target);
    const RenderTarget &render_target() const { return render_target_; }
    // While muted, drawing on the screen records nothing, yet leaves every cache as that drawing would
    // (prepared paths moved or rebuilt, glyphs rasterised into the atlas, text shaped); drawing into
    // images is recorded as ever. For a frame that is not rendered, so that the frames after it are
    // the same as if it had been.
    void set_screen_muted(bool muted) { screen_muted_ = muted; }
    bool screen_muted() const { return screen_muted_; }

    void save();
    void restore();
    void reset_state();
    void set_global_alpha(float alpha);
    void set_composite_operation(CompositeOperation operation);
    void set_composite_blend_factors(BlendFactor source, BlendFactor destination);

    void translate(float x, float y);
    void scale(float x, float y);
    void rotate(float angle);
    void skew_x(float angle);
    // Multiplies m into the current transform; it never replaces it.
    void set_transform(const geometry::Transform2D &m);
    void reset_transform();
    // Discards drawing outside the rectangle taken in the current transform until the state is
    // restored; a negative width or height counts as 0.
    void scissor(float x, float y, float width, float height);

    const State &state() const { return states_.back(); }
    // A number no other canvas of the process has: what is kept per canvas can be told apart by it
    // (a moved-from canvas, whose images went with the move, gets a new one).
    std::uint64_t serial() const { return serial_; }
    // The number of the frame being recorded: how many frames have been flushed or dropped before it.
    std::uint64_t frame() const { return frame_; }
    // The number of the last frame whose commands went to the renderer (not dropped), if any.
    std::optional<std::uint64_t> last_rendered_frame() const { return last_rendered_frame_; }
    std::size_t state_count() const { return states_.size(); }
    const std::vector<renderer::Command> &commands() const { return commands_; }
    const std::vector<renderer::Vertex> &vertices() const { return vertices_; }
    const image::ImageStore &images() const { return images_; }
    float fringe_width() const { return fringe_width_; }
    float pixel_ratio() const { return pixel_ratio_; }
    float tessellation_tolerance() const { return tessellation_tolerance_; }
    float distance_tolerance() const { return distance_tolerance_; }

    // Drawing. Geometry is made at once under the top state; nothing is reported.
    void fill_path_internal(path::Path &path, const paint::PaintFlavor &paint, bool anti_alias,
                            FillRule fill_rule);
    void stroke_path_internal(path::Path &path, const paint::PaintFlavor &paint, bool anti_alias,
                              const paint::StrokeSettings &settings);
    void fill_path(path::Path &path, const paint::Paint &paint, FillRule fill_rule = FillRule::NonZero) {
        fill_path_internal(path, paint.kind, paint.anti_alias, fill_rule);
    }
    void stroke_path(path::Path &path, const paint::Paint &paint, const paint::StrokeSettings &settings) {
        stroke_path_internal(path, paint.kind, paint.anti_alias, settings);
    }
    void fill_prepared(path::prepared::PreparedPath &path, const paint::Paint &paint, FillRule fill_rule);
    void stroke_prepared(path::prepared::PreparedPath &path, const paint::Paint &paint,
                         const paint::StrokeSettings &settings);
    // Overwrites a rectangle in render-target pixels; transform, alpha and composite do not apply.
    void clear_rect(float x, float y, float width, float height, color::Color color);
    // Overwrites the current target with the image's texels, from the top-left corner over what both
    // cover, as a copy of memory: transform, alpha, composite and scissor do not apply, and an image
    // of another texture format, or the target itself, copies nothing. An image made with
    // image::flags::SCREEN_COPY comes out as it was drawn; others come out upside down.
    void copy_image(image::ImageId image);
    // Caller-made vertices (glyph quads); the paint's alpha is taken as it is.
    void render_triangles(std::span<const renderer::Vertex> vertices, const geometry::Transform2D &transform,
                          const paint::PaintFlavor &paint, renderer::GlyphTexture glyph_texture);

    // Whether bounds in render-target pixels lie wholly outside the current target.
    bool outside_canvas(const path::cache::Bounds &bounds) const;
    struct StrokePaint {
        paint::PaintFlavor paint;
        float width;
    };
    // The paint and width a stroke is drawn with: thinner than the fringe is drawn one fringe wide, fainter.
    StrokePaint stroke_paint(const paint::PaintFlavor &paint, float stroke_width,
                             const geometry::Transform2D &transform) const;
    const gradient_store::GradientStore &gradients() const { return gradients_; }

    // Images of the store, made and filled through the renderer.
    std::expected<image::ImageId, error::ErrorKind> create_image(const image::ImageInfo &info);
    std::expected<void, error::ErrorKind> update_image(image::ImageId id, const image::ImageSource &source,
                                                       std::size_t x, std::size_t y);
    void delete_image(image::ImageId id);

    // Text (pictor/text/canvas_text.cpp): fonts, measuring and filling at the text scale.
    std::expected<text::FontId, error::ErrorKind> add_font_mem(std::span<const std::uint8_t> bytes);
    std::expected<text::textlayout::TextMetrics, error::ErrorKind>
    measure_text(float x, float y, std::string_view text, const paint::TextSettings &settings);
    std::expected<text::textlayout::TextMetrics, error::ErrorKind>
    fill_text(float x, float y, std::string_view text, const paint::TextSettings &settings,
              const paint::Paint &paint);
    void draw_glyph_commands(const text::GlyphDrawCommands &commands, const paint::Paint &paint);
    float text_scale() const;
    const text::TextContext &text_context();
    text::GlyphAtlas &glyph_atlas();
    // None until large text with colour glyphs needs it; dropped at every flush.
    text::GlyphAtlas *frame_glyph_atlas();

protected:
    explicit Canvas(renderer::Renderer &renderer);
    Canvas(Canvas &&other) noexcept;
    ~Canvas() = default;

    // Flush, step 1: the recorded commands leave the canvas.
    std::vector<renderer::Command> take_commands();
    // Flush, steps 3 to 5: vertices emptied (storage kept), per-frame textures released; the frame ends.
    void finish_flush();
    // The frame being recorded has gone to the renderer (called before finish_flush).
    void mark_rendered() { last_rendered_frame_ = frame_; }
    // Deletes every image through the renderer (before the renderer goes).
    void clear_images();
    // Flush: the frame glyph atlas deletes its images and goes.
    void clear_frame_glyph_atlas();

private:
    void emit_fill(path::cache::PathCache &cache, const geometry::Transform2D &transform,
                   const paint::PaintFlavor &paint, bool anti_alias, FillRule fill_rule);
    void emit_stroke(path::cache::PathCache &cache, const geometry::Transform2D &transform,
                     const paint::PaintFlavor &paint, float width, bool stencil_strokes);
    // Whether a fill of this paint may become an image blit (so its expansion must be kept in the cache).
    static bool may_blit_image(const paint::PaintFlavor &paint, bool anti_alias);
    // The command of a fill whose vertices lie from s on, its strips from m on; the paint holds the alpha.
    void record_fill(const path::cache::PathCache &cache, const geometry::Transform2D &transform,
                     const paint::PaintFlavor &paint, bool anti_alias, FillRule fill_rule, std::size_t s,
                     std::size_t m);
    // The command of a stroke whose strip run lies from s on.
    void record_stroke(const geometry::Transform2D &transform, const paint::PaintFlavor &paint, float width,
                       bool stencil_strokes, std::size_t s);
    void render_unclipped_image_blit(const geometry::Rect &rect, const geometry::Transform2D &transform,
                                     const paint::PaintFlavor &paint);
    // The image a paint samples: its own, or the baked texture of a stop list (none when that fails).
    std::optional<image::ImageId> paint_image(const paint::PaintFlavor &paint);
    // Stroke bounds grown by the half width times max(1, miter limit) plus the fringe.
    bool stroke_outside_canvas(const path::cache::Bounds &bounds, float width, float miter_limit) const;
    std::expected<text::textlayout::TextMetrics, error::ErrorKind>
    draw_text(float x, float y, std::string_view text, const paint::TextSettings &settings,
              const paint::Paint &paint);
    // One run of glyphs of one font, positioned in device units.
    std::expected<void, error::ErrorKind>
    draw_glyph_run(std::span<const text::textlayout::ShapedGlyph> glyphs, float font_size, float text_scale,
                   std::span<const std::int16_t> coordinates, const paint::Paint &paint);
    text::CanvasText &text_state();
    // Whether a draw now records nothing (see set_screen_muted).
    bool muted() const { return screen_muted_ && render_target_.is_screen(); }

    renderer::Renderer *renderer_;
    std::vector<State> states_;
    std::vector<renderer::Command> commands_;
    std::vector<renderer::Vertex> vertices_;
    // The dashed copy of the path being stroked.
    path::cache::PathCache dash_scratch_;
    // Points of a fill expanded with its contours reversed, while the path keeps no reversed copy.
    std::vector<path::cache::Point> fill_scratch_;
    // The boxes of a fill's fans, for its cover (see record_fill).
    std::vector<path::cache::Bounds> fan_boxes_;
    image::ImageStore images_;
    gradient_store::GradientStore gradients_;
    RenderTarget render_target_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    float fringe_width_ = 1.0f;
    float pixel_ratio_ = 1.0f;
    float tessellation_tolerance_ = 0.25f;
    float distance_tolerance_ = 0.01f;
    std::uint64_t serial_ = 0;
    std::uint64_t frame_ = 0;
    std::optional<std::uint64_t> last_rendered_frame_;
    bool screen_muted_ = false;
    // Made on first use; shared so that the canvas header needs no text types.
    std::shared_ptr<text::CanvasText> text_;
};

// A canvas with its renderer R, which draws the frame at each flush.
template <renderer::FrameRenderer R> class CanvasWith : public Canvas {
public:
    explicit CanvasWith(R renderer) : CanvasWith(std::make_unique<R>(std::move(renderer))) {}
    CanvasWith(CanvasWith &&) noexcept = default;
    CanvasWith &operator=(CanvasWith &&) = delete;
    ~CanvasWith() { clear_images(); }

    // Hands the frame to the renderer and answers what it returns (for the GPU renderer a command buffer).
    auto flush_to_output(typename R::OutputTexture target) {
        std::vector<renderer::Command> commands = take_commands();
        auto output = owned_->render(std::move(target), images(),
                                     std::span<const renderer::Vertex>(vertices()), std::move(commands));
        mark_rendered();
        finish_flush();
        return output;
    }

    R &renderer() { return *owned_; }
    const R &renderer() const { return *owned_; }

private:
    explicit CanvasWith(std::unique_ptr<R> owned) : Canvas(*owned), owned_(std::move(owned)) {}
    std::unique_ptr<R> owned_;
};

} // namespace pictor
