/*
 * Turns recorded drawing commands into pixels in memory, so that text can be checked without a
 * GPU. It is used in two steps around a canvas flush: the first copies the textures that pending
 * commands name, the second applies the commands of the last recorded frame in order, to the
 * screen or to one of the copied images. All shapes pass through one triangle routine that tests
 * pixel centres. Image copies last as long as the replay object, so one command can draw into an
 * atlas and a later one sample it.
 */
#pragma once
// A small CPU replay of recorded frames for the text goldens: solid fills by winding count (no fringes),
// clear rectangles, and glyph quads sampling alpha-mask or colour atlas textures (nearest texel).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/renderer/recording.hpp>

namespace text_test {

// The pixels lie row after row, width × height of them, so column x of row r is at r * width + x.
struct Target {
    std::size_t width = 0;
    std::size_t height = 0;
    bool flipped = false;                 // image targets map canvas y to row height − y
    std::vector<std::array<float, 4>> px; // premultiplied RGBA
};

// Image copies are cached by id for the object's whole life, so one replay should serve one
// canvas: equal ids from another canvas would find the wrong copies.
class Replay {
public:
    using Canvas = pictor::CanvasWith<pictor::renderer::recording::RecordingRenderer>;
    using Id = std::pair<std::uint32_t, std::uint32_t>;

    // Copies every image the pending commands use (the flush deletes the frame atlas's images).
    void preload(const Canvas &canvas) {
        for (const auto &command : canvas.commands()) {
            if (const auto *set = std::get_if<pictor::renderer::kind::SetRenderTarget>(&command.kind)) {
                // An image that is drawn into is copied as well, because later commands may sample
                // it and need what it held before the frame.
                if (const auto *id = set->target.image_id()) {
                    (void)image(canvas, *id);
                }
            }
            if (command.glyph_texture.kind != pictor::renderer::GlyphTexture::Kind::None) {
                (void)image(canvas, command.glyph_texture.image);
            }
        }
    }

    // Replays the last recorded frame of the canvas onto a screen cleared to `background`.
    Target run(const Canvas &canvas, std::array<float, 4> background) {
        Replay &r = *this;
        // Takes the newest frame, so the canvas must have been flushed at least once; back() on an
        // empty list is undefined.
        const auto &frame = canvas.renderer().frames().back();
        r.screen_.width = frame.target_width;
        r.screen_.height = frame.target_height;
        // Only the screen starts afresh. The images keep what an earlier run drew into them, so a
        // second run on the same object does not begin from the same state.
        r.screen_.px.assign(r.screen_.width * r.screen_.height, background);
        Target *target = &r.screen_;
        for (const auto &command : frame.commands) {
            using namespace pictor::renderer;
            if (const auto *set = std::get_if<kind::SetRenderTarget>(&command.kind)) {
                // The chosen target stays in force until the next command of this kind. The
                // pointer remains valid while other images are added, since std::map does not move
                // its elements.
                target = set->target.is_screen() ? &r.screen_ : &r.image(canvas, *set->target.image_id());
            } else if (const auto *clear = std::get_if<kind::ClearRect>(&command.kind)) {
                const auto c = clear->color;
                // A clear overwrites the pixel and does not blend, so a transparent colour empties
                // it. The multiplication gives the premultiplied form: red 1 at alpha 0.5 is
                // stored as 0.5.
                r.cover(*target, frame.vertices, *command.triangles_range,
                        [&](std::array<float, 4> &p, float, float) {
                            p = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
                        });
            } else if (const auto *fill = std::get_if<kind::ConvexFill>(&command.kind)) {
                r.fill(*target, frame.vertices, command, fill->params);
            } else if (const auto *concave = std::get_if<kind::ConcaveFill>(&command.kind)) {
                // Concave shapes need no separate stencil step here, as the winding count in
                // fill() settles which pixels are inside for both kinds of fill.
                r.fill(*target, frame.vertices, command, concave->fill_params);
            } else if (const auto *tri = std::get_if<kind::Triangles>(&command.kind)) {
                r.glyphs(canvas, *target, frame.vertices, command, tri->params);
            }
        }
        return r.screen_;
    }

private:
    Target &image(const Canvas &canvas, pictor::image::ImageId id) {
        const Id key{id.index, id.version};
        // The first request makes the copy and later ones return the same object, with everything
        // drawn into it since. The version is part of the key, so two ids that share an index but
        // not a version have separate copies.
        auto it = images_.find(key);
        if (it != images_.end()) {
            return it->second;
        }
        Target t;
        t.flipped = true;
        // An unknown image, or one without a texture, is remembered as a target of size zero.
        // glyphs() skips it and triangle() finds no pixel in it to visit.
        if (const auto *image = canvas.images().get(id); image != nullptr && image->texture) {
            const auto *texture = pictor::renderer::recording::RecordingRenderer::texture_of(*image);
            t.width = texture->info.width;
            t.height = texture->info.height;
            t.px.resize(t.width * t.height);
            for (std::size_t i = 0; i < t.px.size(); ++i) {
                // Texture bytes are turned into premultiplied floats, the form blend() expects:
                // 255, 0, 0, 128 becomes about 0.5, 0, 0, 0.5.
                const float a = texture->pixels[i * 4 + 3] / 255.0f;
                t.px[i] = {texture->pixels[i * 4] / 255.0f * a, texture->pixels[i * 4 + 1] / 255.0f * a,
                           texture->pixels[i * 4 + 2] / 255.0f * a, a};
            }
        }
        return images_.emplace(key, std::move(t)).first->second;
    }

    static float blend_factor(pictor::BlendFactor f, const std::array<float, 4> &src,
                              const std::array<float, 4> &) {
        switch (f) {
        case pictor::BlendFactor::Zero:
            return 0.0f;
        case pictor::BlendFactor::One:
            return 1.0f;
        case pictor::BlendFactor::SrcAlpha:
            return src[3];
        case pictor::BlendFactor::OneMinusSrcAlpha:
            return 1.0f - src[3];
        default:
            return 1.0f;
        }
    }
    // Both colours are premultiplied. With the factors One and OneMinusSrcAlpha, half-transparent
    // red (0.5, 0, 0, 0.5) over opaque white gives (1, 0.5, 0.5, 1). The cap at 1 matters for
    // additive factors, whose sums can go beyond it.
    static void blend(std::array<float, 4> &dst, const std::array<float, 4> &src,
                      const pictor::CompositeOperationState &op) {
        const float sc = blend_factor(op.src_rgb, src, dst), sa = blend_factor(op.src_alpha, src, dst);
        const float dc = blend_factor(op.dst_rgb, src, dst), da = blend_factor(op.dst_alpha, src, dst);
        for (int i = 0; i < 3; ++i) {
            dst[i] = std::min(1.0f, src[i] * sc + dst[i] * dc);
        }
        dst[3] = std::min(1.0f, src[3] * sa + dst[3] * da);
    }

    // Calls shade(pixel, u, v) for each pixel centre covered by the triangles, with interpolated texcoords.
    template <class F>
    void cover(Target &t, const std::vector<pictor::renderer::Vertex> &v, pictor::renderer::VertexRange range,
               F shade) {
        // Every three vertices form a separate triangle. An incomplete last one is dropped, so a
        // count of 7 gives two triangles, and a range reaching past the vertex list stops at its
        // end.
        for (std::size_t i = range.first; i + 3 <= range.first + range.count && i + 3 <= v.size(); i += 3) {
            triangle(t, v[i], v[i + 1], v[i + 2],
                     [&](std::size_t index, float, float u, float w) { shade(t.px[index], u, w); });
        }
    }

    template <class F>
    void triangle(Target &t, const pictor::renderer::Vertex &a, const pictor::renderer::Vertex &b,
                  const pictor::renderer::Vertex &c, F &&visit) {
        // Twice the signed area; its sign tells the direction of the corners. For (0,0), (4,0),
        // (0,2) it is 8, and with two corners swapped −8. Zero or non-finite values are turned
        // away because the weights below divide by it.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0.0f || !std::isfinite(area)) {
            return;
        }
        const float minx = std::max(0.0f, std::floor(std::min({a.x, b.x, c.x})));
        const float maxx = std::min(static_cast<float>(t.width), std::ceil(std::max({a.x, b.x, c.x})));
        const float miny = std::min({a.y, b.y, c.y}), maxy = std::max({a.y, b.y, c.y});
        const float h = static_cast<float>(t.height);
        // The row range is widened by one on each side and the exact test follows per row. In a
        // flipped target of height 10, a triangle from y 2 to 4 gives rows 5 to 8; their centres
        // are at 4.5, 3.5, 2.5 and 1.5, so rows 6 and 7 remain.
        const float row_lo = std::max(0.0f, std::floor(t.flipped ? h - maxy - 1.0f : miny - 1.0f));
        const float row_hi = std::min(h, std::ceil(t.flipped ? h - miny + 1.0f : maxy + 1.0f));
        if (!(row_lo < row_hi)) {
            return;
        }
        for (float px = minx; px < maxx; px += 1.0f) {
            for (auto row = static_cast<std::size_t>(row_lo); row < static_cast<std::size_t>(row_hi); ++row) {
                const float cy = t.flipped ? static_cast<float>(t.height) - (static_cast<float>(row) + 0.5f)
                                           : static_cast<float>(row) + 0.5f;
                if (cy < miny || cy > maxy) {
                    continue;
                }
                const float cx = px + 0.5f;
                // The weights of the three corners at the pixel centre. Dividing by the signed
                // area makes them positive inside for either direction. For (0,0), (4,0), (0,2)
                // and the centre (0.5, 0.5) they are 0.625, 0.125 and 0.25.
                const float w0 = ((b.x - cx) * (c.y - cy) - (b.y - cy) * (c.x - cx)) / area;
                const float w1 = ((c.x - cx) * (a.y - cy) - (c.y - cy) * (a.x - cx)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) {
                    continue;
                }
                const std::size_t index = row * t.width + static_cast<std::size_t>(px);
                visit(index, area > 0 ? 1.0f : -1.0f, w0 * a.u + w1 * b.u + w2 * c.u,
                      w0 * a.v + w1 * b.v + w2 * c.v);
            }
        }
    }

    void fill(Target &t, const std::vector<pictor::renderer::Vertex> &v,
              const pictor::renderer::Command &command, const pictor::renderer::params::Params &params) {
        // The counts are all zero between fills, since the last loop clears what a fill has
        // touched. The buffer therefore only needs to grow, and a smaller target can share it.
        if (winding_.size() < t.px.size()) {
            winding_.assign(t.px.size(), 0);
        }
        // Starts as an empty span, so a fill that covers no pixel skips the last loop entirely.
        std::size_t lo = t.px.size(), hi = 0;
        for (const auto &ranges : command.vertex_ranges) {
            if (!ranges.fill_range) {
                continue;
            }
            const auto r = *ranges.fill_range;
            for (std::size_t i = r.first; i + 3 <= r.first + r.count && i + 3 <= v.size(); i += 3) {
                triangle(t, v[i], v[i + 1], v[i + 2], [&](std::size_t index, float sign, float, float) {
                    // Triangles only add up direction here; nothing is painted yet. Two
                    // overlapping triangles of the same direction give 2, and opposite ones cancel
                    // to 0, which is how holes come about.
                    winding_[index] += sign > 0 ? 1 : -1;
                    lo = std::min(lo, index);
                    hi = std::max(hi, index + 1);
                });
            }
        }
        const std::array<float, 4> colour{params.inner_col[0], params.inner_col[1], params.inner_col[2],
                                          params.inner_col[3]};
        const bool even_odd = command.fill_rule == pictor::FillRule::EvenOdd;
        // Each pixel is blended at most once, however many triangles cover it. Painting per
        // triangle would darken the overlaps of a transparent fill.
        for (std::size_t i = lo; i < hi; ++i) {
            // A count of 2 is painted under the non-zero rule and left empty under even-odd. The
            // bit test also holds for negative counts, as −1 & 1 is 1.
            if (even_odd ? (winding_[i] & 1) != 0 : winding_[i] != 0) {
                blend(t.px[i], colour, command.composite);
            }
            winding_[i] = 0;
        }
    }

    void glyphs(const Canvas &canvas, Target &t, const std::vector<pictor::renderer::Vertex> &v,
                const pictor::renderer::Command &command, const pictor::renderer::params::Params &params) {
        using Kind = pictor::renderer::GlyphTexture::Kind;
        if (command.glyph_texture.kind == Kind::None) {
            return;
        }
        Target &atlas = image(canvas, command.glyph_texture.image);
        // Besides saving work, this keeps the size minus 1 used for clamping below from wrapping
        // around at zero.
        if (atlas.width == 0 || atlas.height == 0) {
            return;
        }
        const std::array<float, 4> colour{params.inner_col[0], params.inner_col[1], params.inner_col[2],
                                          params.inner_col[3]};
        cover(t, v, *command.triangles_range, [&](std::array<float, 4> &p, float s, float tt) {
            // Nearest texel, clamped to the edge: in an atlas 512 wide, s = 0.5 gives column 256,
            // s = 1 would give 512 and is held at 511, and negative values give 0.
            const auto x =
                std::min(atlas.width - 1, static_cast<std::size_t>(std::max(0.0f, s * atlas.width)));
            const auto y =
                std::min(atlas.height - 1, static_cast<std::size_t>(std::max(0.0f, tt * atlas.height)));
            const auto &texel = atlas.px[y * atlas.width + x];
            std::array<float, 4> src;
            if (command.glyph_texture.kind == Kind::AlphaMask) {
                // A mask carries its coverage in the red channel. All four parts of the paint
                // colour are scaled by it, which keeps the result premultiplied.
                const float coverage = std::min(1.0f, texel[0]);
                src = {colour[0] * coverage, colour[1] * coverage, colour[2] * coverage,
                       colour[3] * coverage};
            } else {
                // Colour glyphs keep their own colours and are faded by the paint's alpha only;
                // the texel is premultiplied already.
                src = {texel[0] * colour[3], texel[1] * colour[3], texel[2] * colour[3],
                       texel[3] * colour[3]};
            }
            blend(p, src, command.composite);
        });
    }

    Target screen_;
    std::map<Id, Target> images_;
    std::vector<int> winding_;
};

} // namespace text_test
