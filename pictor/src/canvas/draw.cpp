// Fills, strokes, prepared paths, clear rectangles and raw triangles recorded as commands.
#include <pictor/canvas.hpp>

#include <cmath>
#include <span>
#include <vector>

#include <pictor/path/dash.hpp>

namespace pictor {

namespace {

using path::cache::Bounds;
using path::cache::PathCache;
using renderer::Command;
using renderer::Vertex;
using renderer::VertexRange;
using renderer::params::Params;

constexpr float fill_miter_limit = 2.4f;
// 1 − 0.5/255 as f32.
constexpr float stencil_stroke_threshold = 1.0f - 0.5f / 255.0f;

// Appends the two corner-ordered triangles (top-left, bottom-right, top-right), (top-left, bottom-left,
// bottom-right) of a rectangle.
void push_quad(std::vector<Vertex> &out, float x, float y, float w, float h, float z, float u0, float v0,
               float u1, float v1) {
    const Vertex tl{x, y, z, u0, v0};
    const Vertex tr{x + w, y, z, u1, v0};
    const Vertex bl{x, y + h, z, u0, v1};
    const Vertex br{x + w, y + h, z, u1, v1};
    out.insert(out.end(), {tl, br, tr, tl, bl, br});
}

// Fans whose boxes are covered one by one instead of the box of the whole fill: a path of many small
// contours far apart (streaks, stars) would otherwise cover the whole space between them.
constexpr std::size_t most_fan_covers = 256;

// The area of a box within the target.
float area_in(const Bounds &b, float w, float h) {
    const float x = std::fmin(b.maxx, w) - std::fmax(b.minx, 0.0f);
    const float y = std::fmin(b.maxy, h) - std::fmax(b.miny, 0.0f);
    return x > 0.0f && y > 0.0f ? x * y : 0.0f;
}

// The boxes of the fill triangles' fans (runs of triangles sharing their first corner), each grown by a
// pixel and held to `outer`. False when there are more than the most or only one, or when together
// they cover at least half of what `outer` covers in the target.
bool fan_boxes(std::span<const Vertex> fill, const Bounds &outer, float w, float h,
               std::vector<Bounds> &out) {
    out.clear();
    const Vertex *first = nullptr;
    for (std::size_t i = 0; i + 3 <= fill.size(); i += 3) {
        if (first == nullptr || fill[i].x != first->x || fill[i].y != first->y) {
            if (out.size() == most_fan_covers) {
                return false;
            }
            first = &fill[i];
            out.emplace_back();
        }
        for (std::size_t k = i; k < i + 3; ++k) {
            out.back().widen(fill[k].x, fill[k].y);
        }
    }
    if (out.size() < 2) {
        return false;
    }
    float covered = 0.0f;
    for (Bounds &b : out) {
        b = Bounds{std::fmax(b.minx - 1.0f, outer.minx), std::fmax(b.miny - 1.0f, outer.miny),
                   std::fmin(b.maxx + 1.0f, outer.maxx), std::fmin(b.maxy + 1.0f, outer.maxy)};
        covered += area_in(b, w, h);
    }
    return 2.0f * covered < area_in(outer, w, h);
}

} // namespace

bool Canvas::outside_canvas(const Bounds &b) const {
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    return b.maxx < 0.0f || b.minx > w || b.maxy < 0.0f || b.miny > h;
}

bool Canvas::stroke_outside_canvas(const Bounds &b, float width, float miter_limit) const {
    const float reach = 0.5f * width * (miter_limit > 1.0f ? miter_limit : 1.0f) + fringe_width_;
    return outside_canvas(Bounds{b.minx - reach, b.miny - reach, b.maxx + reach, b.maxy + reach});
}

Canvas::StrokePaint Canvas::stroke_paint(const paint::PaintFlavor &paint, float stroke_width,
                                         const geometry::Transform2D &transform) const {
    StrokePaint out{paint, stroke_width * transform.average_scale()};
    if (!(out.width > 0.0f)) {
        out.width = 0.0f;
    }
    if (out.width < fringe_width_) {
        float k = out.width / fringe_width_;
        k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
        out.paint.multiply_alpha(k * k);
        out.width = fringe_width_;
    }
    out.paint.multiply_alpha(state().alpha);
    return out;
}

std::optional<image::ImageId> Canvas::paint_image(const paint::PaintFlavor &paint) {
    if (const auto *image = paint.image()) {
        return image->image;
    }
    if (const auto *stops = paint.multi_stop()) {
        auto id = gradients_.lookup_or_add(*stops, images_, *renderer_);
        if (id) {
            return *id;
        }
    }
    return std::nullopt;
}

void Canvas::fill_path_internal(path::Path &path, const paint::PaintFlavor &paint, bool anti_alias,
                                FillRule fill_rule) {
    // Nothing to keep: a path's cache is keyed by the whole transform, so a later draw makes what it
    // would have found.
    if (muted()) {
        return;
    }
    const geometry::Transform2D transform = state().transform;
    PathCache &cache = path.cache(transform, tessellation_tolerance_, distance_tolerance_);
    if (outside_canvas(cache.bounds)) {
        return;
    }
    const float fringe = anti_alias ? fringe_width_ : 0.0f;
    if (may_blit_image(paint, anti_alias)) {
        cache.expand_fill(fringe, LineJoin::Miter, fill_miter_limit);
        emit_fill(cache, transform, paint, anti_alias, fill_rule);
        return;
    }
    // Expanded straight into the frame's vertex list: the same vertices emit_fill would copy there.
    const std::size_t s = vertices_.size();
    const std::size_t m =
        cache.append_fill(vertices_, fill_scratch_, fringe, LineJoin::Miter, fill_miter_limit);
    paint::PaintFlavor faded = paint;
    faded.multiply_alpha(state().alpha);
    record_fill(cache, transform, faded, anti_alias, fill_rule, s, m);
}

bool Canvas::may_blit_image(const paint::PaintFlavor &paint, bool anti_alias) {
    const auto *image = paint.image();
    return image && image->x_axis[1] == 0.0f && image->y_axis[0] == 0.0f && !anti_alias;
}

void Canvas::emit_fill(PathCache &cache, const geometry::Transform2D &transform,
                       const paint::PaintFlavor &given, bool anti_alias, FillRule fill_rule) {
    paint::PaintFlavor paint = given;
    paint.multiply_alpha(state().alpha);

    // The blit ignores the scissor, so a scissored image is filled as a path.
    if (may_blit_image(paint, anti_alias) && !state().scissor) {
        if (const auto rect = cache.path_fill_is_rect()) {
            const float tw = static_cast<float>(width());
            const float th = static_cast<float>(height());
            const geometry::Rect r = *rect;
            if (r.width <= 0.0f || r.height <= 0.0f ||
                (r.x >= 0.0f && r.x + r.width <= tw && r.y >= 0.0f && r.y + r.height <= th)) {
                render_unclipped_image_blit(r, transform, paint);
            } else {
                const float left = r.x > 0.0f ? r.x : 0.0f;
                const float top = r.y > 0.0f ? r.y : 0.0f;
                const float right = r.x + r.width < tw ? r.x + r.width : tw;
                const float bottom = r.y + r.height < th ? r.y + r.height : th;
                if (right - left > 0.0f && bottom - top > 0.0f) {
                    render_unclipped_image_blit(geometry::Rect{left, top, right - left, bottom - top},
                                                transform, paint);
                }
            }
            return;
        }
    }

    const std::size_t s = vertices_.size();
    for (const auto &contour : cache.contours) {
        vertices_.insert(vertices_.end(), contour.fill.begin(), contour.fill.end());
    }
    const std::size_t m = vertices_.size();
    for (const auto &contour : cache.contours) {
        canvas::path::extend_strip(vertices_, m, contour.stroke);
    }
    record_fill(cache, transform, paint, anti_alias, fill_rule, s, m);
}

void Canvas::record_fill(const PathCache &cache, const geometry::Transform2D &transform,
                         const paint::PaintFlavor &paint, bool anti_alias, FillRule fill_rule, std::size_t s,
                         std::size_t m) {
    const Params fill_params(images_, transform, paint, renderer::GlyphTexture::none(), state().scissor,
                             fringe_width_, fringe_width_, -1.0f);
    const bool convex =
        cache.contours.size() == 1 && cache.contours[0].convexity == path::cache::Convexity::Convex;
    Params stencil;
    stencil.stroke_thr = -1.0f;
    stencil.shader_type = renderer::params::SHADER_TYPE_Stencil;
    // Made in place in the list: a command is large, and nothing else is recorded until it is complete.
    Command &command = convex ? commands_.emplace_back(renderer::kind::ConvexFill{fill_params})
                              : commands_.emplace_back(renderer::kind::ConcaveFill{stencil, fill_params});
    command.fill_rule = fill_rule;
    command.composite = state().composite;
    command.image = paint_image(paint);

    const std::size_t n = vertices_.size();
    renderer::VertexRanges ranges;
    if (m > s) {
        ranges.fill_range = VertexRange{s, m - s};
    }
    if (n > m) {
        ranges.stroke_range = VertexRange{m, n - m};
    }
    command.vertex_ranges.push_back(ranges);

    if (!convex) {
        // The cover quad holds the bounds widened by the fringe, and every fill triangle too: at a sharp
        // turn a fringed fill's vertex lies past the bounds, and a winding the cover missed would stay in
        // the stencil, to show through a fill of a later frame.
        const float f = anti_alias ? fringe_width_ : 0.0f;
        const Bounds &bounds = cache.bounds;
        Bounds b{bounds.minx - f, bounds.miny - f, bounds.maxx + f, bounds.maxy + f};
        for (std::size_t i = s; i < m; ++i) {
            b.widen(vertices_[i].x, vertices_[i].y);
        }
        auto quad = [&](const Bounds &q) {
            vertices_.insert(vertices_.end(),
                             {Vertex{q.maxx, q.maxy, 0.5f, 1.0f}, Vertex{q.maxx, q.miny, 0.5f, 1.0f},
                              Vertex{q.minx, q.maxy, 0.5f, 1.0f}, Vertex{q.minx, q.miny, 0.5f, 1.0f}});
        };
        // Where the colour is the same at every pixel it matters not which quad covers a pixel, so the
        // fans' own boxes may be covered instead: every winding lies in its fan's box, and a pixel
        // covered twice is drawn once, its count reset by the first cover. Each box joins the strip
        // after two repeated corners, which make triangles covering nothing.
        const bool uniform =
            std::holds_alternative<pictor::paint::flavor::Color>(paint.kind) && !state().scissor;
        if (uniform && fan_boxes(std::span(vertices_).subspan(s, m - s), b, static_cast<float>(width()),
                                 static_cast<float>(height()), fan_boxes_)) {
            for (const Bounds &q : fan_boxes_) {
                if (vertices_.size() > n) {
                    const Vertex last = vertices_.back();
                    vertices_.push_back(last);
                    vertices_.push_back(Vertex{q.maxx, q.maxy, 0.5f, 1.0f});
                }
                quad(q);
            }
        } else {
            quad(b);
        }
        command.triangles_range = VertexRange{n, vertices_.size() - n};
    }
}

void Canvas::render_unclipped_image_blit(const geometry::Rect &r, const geometry::Transform2D &transform,
                                         const paint::PaintFlavor &paint) {
    Params params(images_, transform, paint, renderer::GlyphTexture::none(), std::nullopt, 0.0f, 0.0f, -1.0f);
    params.shader_type = renderer::params::SHADER_TYPE_TextureCopyUnclipped;
    Command command(renderer::kind::Triangles{params});
    command.composite = state().composite;
    if (const auto *image = paint.image()) {
        command.image = image->image;
    }
    command.triangles_range = VertexRange{vertices_.size(), 6};
    // Texture coordinates: the corners through the paint matrix, over the extent. A missing image has a
    // zero extent; its quad then samples at 0 rather than at NaN.
    const auto &pm = params.paint_mat;
    auto uv = [&](float x, float y) {
        const float u = pm[0] * x + pm[4] * y + pm[8];
        const float v = pm[1] * x + pm[5] * y + pm[9];
        return std::array<float, 2>{params.extent[0] != 0.0f ? u / params.extent[0] : 0.0f,
                                    params.extent[1] != 0.0f ? v / params.extent[1] : 0.0f};
    };
    const auto t0 = uv(r.x, r.y);
    const auto t1 = uv(r.x + r.width, r.y + r.height);
    push_quad(vertices_, r.x, r.y, r.width, r.height, 0.0f, t0[0], t0[1], t1[0], t1[1]);
    commands_.push_back(std::move(command));
}

void Canvas::stroke_path_internal(path::Path &path, const paint::PaintFlavor &paint, bool anti_alias,
                                  const paint::StrokeSettings &settings) {
    if (muted()) {
        return;
    }
    const geometry::Transform2D transform = state().transform;
    PathCache &cache = path.cache(transform, tessellation_tolerance_, distance_tolerance_);
    StrokePaint adjusted = stroke_paint(paint, settings.line_width, transform);
    if (stroke_outside_canvas(cache.bounds, adjusted.width, settings.miter_limit)) {
        return;
    }
    // The dashed copy lives in the canvas's scratch cache, which keeps its storage from draw to draw.
    const bool dashed =
        cache.dashed_into(settings.dashes, settings.dash_offset, transform.average_scale(), dash_scratch_);
    PathCache &target = dashed ? dash_scratch_ : cache;
    const std::size_t s = vertices_.size();
    target.append_stroke(vertices_, 0.5f * adjusted.width, anti_alias ? fringe_width_ : 0.0f,
                         settings.start_cap, settings.end_cap, settings.line_join, settings.miter_limit,
                         tessellation_tolerance_);
    record_stroke(transform, adjusted.paint, adjusted.width, settings.stencil_strokes, s);
}

void Canvas::emit_stroke(PathCache &cache, const geometry::Transform2D &transform,
                         const paint::PaintFlavor &paint, float width, bool stencil_strokes) {
    const std::size_t s = vertices_.size();
    for (const auto &contour : cache.contours) {
        canvas::path::extend_strip(vertices_, s, contour.stroke);
    }
    record_stroke(transform, paint, width, stencil_strokes, s);
}

void Canvas::record_stroke(const geometry::Transform2D &transform, const paint::PaintFlavor &paint,
                           float width, bool stencil_strokes, std::size_t s) {
    const Params first(images_, transform, paint, renderer::GlyphTexture::none(), state().scissor, width,
                       fringe_width_, -1.0f);
    // The same block with the other threshold: the threshold feeds no other field.
    Params second = first;
    second.stroke_thr = stencil_stroke_threshold;
    // Made in place in the list, as for fills.
    Command &command = stencil_strokes ? commands_.emplace_back(renderer::kind::StencilStroke{first, second})
                                       : commands_.emplace_back(renderer::kind::Stroke{first});
    command.composite = state().composite;
    command.image = paint_image(paint);
    renderer::VertexRanges ranges;
    if (vertices_.size() > s) {
        ranges.stroke_range = VertexRange{s, vertices_.size() - s};
    }
    command.vertex_ranges.push_back(ranges);
}

void Canvas::fill_prepared(path::prepared::PreparedPath &path, const paint::Paint &paint,
                           FillRule fill_rule) {
    const geometry::Transform2D transform = state().transform;
    const float fringe = paint.anti_alias ? fringe_width_ : 0.0f;
    path::prepared::PreparedState &prepared = path.state();
    const auto flat =
        prepared.flattened(path.verbs(), transform, tessellation_tolerance_, distance_tolerance_);
    if (!flat.usable) {
        return;
    }
    if (outside_canvas(path::prepared::transformed_bounds(prepared.flattening->bounds, transform))) {
        return;
    }
    const path::prepared::FillKey key{transform.a, transform.b, transform.c, transform.d, flat.level, fringe};
    auto &fill = prepared.fill;
    if (!fill.reuse(key, transform)) {
        prepared.flattening->cache.transform_into(transform, distance_tolerance_, fill.cache);
        fill.cache.expand_fill(fringe, LineJoin::Miter, fill_miter_limit);
        fill.store(key, transform);
    }
    if (outside_canvas(fill.cache.bounds) || muted()) {
        return;
    }
    emit_fill(fill.cache, transform, paint.kind, paint.anti_alias, fill_rule);
}

void Canvas::stroke_prepared(path::prepared::PreparedPath &path, const paint::Paint &paint,
                             const paint::StrokeSettings &settings) {
    const geometry::Transform2D transform = state().transform;
    const float fringe = paint.anti_alias ? fringe_width_ : 0.0f;
    path::prepared::PreparedState &prepared = path.state();
    const auto flat =
        prepared.flattened(path.verbs(), transform, tessellation_tolerance_, distance_tolerance_);
    if (!flat.usable) {
        return;
    }
    StrokePaint adjusted = stroke_paint(paint.kind, settings.line_width, transform);
    if (stroke_outside_canvas(path::prepared::transformed_bounds(prepared.flattening->bounds, transform),
                              adjusted.width, settings.miter_limit)) {
        return;
    }
    path::prepared::StrokeKey key{
        settings.dashes,    transform.a,      transform.b,       transform.c,          transform.d,
        flat.level,         fringe,           adjusted.width,    settings.miter_limit, settings.dash_offset,
        settings.start_cap, settings.end_cap, settings.line_join};
    auto &stroke = prepared.stroke;
    if (!stroke.reuse(key, transform)) {
        prepared.flattening->cache.transform_into(transform, distance_tolerance_, stroke.cache);
        if (auto dashed =
                stroke.cache.dashed(settings.dashes, settings.dash_offset, transform.average_scale())) {
            stroke.cache = std::move(*dashed);
        }
        stroke.cache.expand_stroke(0.5f * adjusted.width, fringe, settings.start_cap, settings.end_cap,
                                   settings.line_join, settings.miter_limit, tessellation_tolerance_);
        stroke.store(std::move(key), transform);
    }
    if (stroke_outside_canvas(stroke.cache.bounds, adjusted.width, settings.miter_limit) || muted()) {
        return;
    }
    emit_stroke(stroke.cache, transform, adjusted.paint, adjusted.width, settings.stencil_strokes);
}

void Canvas::clear_rect(float x, float y, float w, float h, color::Color color) {
    if (muted()) {
        return;
    }
    Command command(renderer::kind::ClearRect{color});
    command.composite = state().composite;
    command.triangles_range = VertexRange{vertices_.size(), 6};
    push_quad(vertices_, x, y, w, h, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    commands_.push_back(std::move(command));
}

void Canvas::copy_image(image::ImageId image) {
    if (muted()) {
        return;
    }
    Command command(renderer::kind::CopyImage{});
    command.image = image;
    commands_.push_back(std::move(command));
}

void Canvas::render_triangles(std::span<const Vertex> vertices, const geometry::Transform2D &transform,
                              const paint::PaintFlavor &paint, renderer::GlyphTexture glyph_texture) {
    if (muted()) {
        return;
    }
    const Params params(images_, transform, paint, glyph_texture, state().scissor, 1.0f, 1.0f, -1.0f);
    Command command(renderer::kind::Triangles{params});
    command.composite = state().composite;
    command.image = paint_image(paint);
    command.glyph_texture = glyph_texture;
    command.triangles_range = VertexRange{vertices_.size(), vertices.size()};
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    commands_.push_back(std::move(command));
}

} // namespace pictor
