// Whole frames recorded through the canvas, reduced to a checksum of every vertex and command: the
// recorded geometry must stay bit for bit what it is while the expansion code is reworked for speed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include <pictor/path/prepared.hpp>

#include <testkit/reference_scene.hpp>
#include <testkit/seeded.hpp>

#include "canvas_fixture.hpp"

using namespace pictor;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;
using pictor::renderer::Command;
using pictor::renderer::Vertex;
using pictor_test::RecordingCanvas;
namespace kind = pictor::renderer::kind;

namespace {

// 64-bit FNV-1a over the values fed in, floats by their bit patterns.
struct Digest {
    std::uint64_t hash = 0xcbf29ce484222325ull;

    // Feeds the low byte first by shifting, not by reading memory, so the result does not depend
    // on the machine's byte order. The value 1 with a count of 8 goes in as one byte 1 and seven
    // zero bytes.
    void bytes(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            hash ^= value & 0xffu;
            hash *= 0x100000001b3ull;
            value >>= 8;
        }
    }
    void u64(std::uint64_t v) { bytes(v, 8); }
    // Bit patterns make the comparison exact: a change in the last bit of a float alters the
    // checksum, and so does 0.0 turning into -0.0.
    void f32(float v) { bytes(std::bit_cast<std::uint32_t>(v), 4); }
    template <std::size_t N> void floats(const std::array<float, N> &values) {
        for (const float v : values) {
            f32(v);
        }
    }
    // The presence flag goes in before the numbers, so a missing range and an empty one at index 0
    // feed different input.
    void range(const std::optional<renderer::VertexRange> &r) {
        u64(r ? 1 : 0);
        if (r) {
            u64(r->first);
            u64(r->count);
        }
    }
    // The order of the fields is part of the checksum. Moving, adding or dropping one changes the
    // expected values in the tests below even when the recorded frame is the same.
    void params(const renderer::params::Params &p) {
        floats(p.scissor_mat);
        floats(p.paint_mat);
        floats(p.inner_col);
        floats(p.outer_col);
        floats(p.scissor_ext);
        floats(p.scissor_scale);
        floats(p.extent);
        floats(p.image_blur_filter_direction);
        for (const float v :
             {p.radius, p.feather, p.stroke_mult, p.stroke_thr, p.tex_type, p.image_blur_filter_sigma}) {
            f32(v);
        }
        floats(p.image_blur_filter_coeff);
        u64(p.glyph_texture_type);
        u64(p.shader_type);
    }
    // The tag is fed first to tell the kinds apart, then the parameters of the matching kind, then
    // the fields common to all. A kind with no branch here, such as SetRenderTarget, contributes
    // its tag and the common fields.
    void command(const Command &c) {
        u64(c.tag());
        if (const auto *k = std::get_if<kind::ConvexFill>(&c.kind)) {
            params(k->params);
        } else if (const auto *k = std::get_if<kind::ConcaveFill>(&c.kind)) {
            params(k->stencil_params);
            params(k->fill_params);
        } else if (const auto *k = std::get_if<kind::Stroke>(&c.kind)) {
            params(k->params);
        } else if (const auto *k = std::get_if<kind::StencilStroke>(&c.kind)) {
            params(k->params1);
            params(k->params2);
        } else if (const auto *k = std::get_if<kind::Triangles>(&c.kind)) {
            params(k->params);
        } else if (const auto *k = std::get_if<kind::ClearRect>(&c.kind)) {
            for (const float v : {k->color.r, k->color.g, k->color.b, k->color.a}) {
                f32(v);
            }
        }
        // The number of ranges goes in before the ranges, which keeps the end of this list
        // distinct from the fields that follow it.
        u64(c.vertex_ranges.size());
        for (const auto &r : c.vertex_ranges) {
            range(r.fill_range);
            range(r.stroke_range);
        }
        range(c.triangles_range);
        // The version fills the upper half and the index the lower, so version 2 with index 5
        // gives 0x200000005. The version is widened to 64 bits before the shift, as a 32-bit value
        // cannot be shifted by 32. No image is fed as all ones.
        u64(c.image ? (std::uint64_t{c.image->version} << 32 | c.image->index) : ~0ull);
        u64(c.glyph_texture.kind_number());
        u64(static_cast<std::uint64_t>(c.fill_rule));
        for (const auto f :
             {c.composite.src_rgb, c.composite.src_alpha, c.composite.dst_rgb, c.composite.dst_alpha}) {
            u64(static_cast<std::uint64_t>(f));
        }
    }
};

// The two counts stand beside the checksum to make a failure readable: equal counts with a
// different checksum mean changed values, not added or missing geometry.
struct Summary {
    std::size_t vertices = 0;
    std::size_t commands = 0;
    std::uint64_t checksum = 0;
};

// Flushes the canvas and sums up the recorded frame.
Summary flush(RecordingCanvas &canvas) {
    // Flushing hands the recorded frame to the renderer, which keeps it, and the canvas starts the
    // next one. The sums below are therefore taken from the renderer's latest frame, not from the
    // canvas.
    canvas.flush_to_output({1280, 720});
    const auto &frame = canvas.renderer().frames().back();
    Digest d;
    // All vertices are digested before any command, so the result also depends on this order.
    for (const Vertex &v : frame.vertices) {
        for (const float f : {v.x, v.y, v.z, v.u, v.v}) {
            d.f32(f);
        }
    }
    for (const Command &c : frame.commands) {
        d.command(c);
    }
    return {frame.vertices.size(), frame.commands.size(), d.hash};
}

// The seeded mixer and the scene of the canvas benchmark, so this checks the frame that is timed.
using Mixer = testkit::SplitMix;

using Scene = testkit::ReferenceScene;
using testkit::reference_scene;

const paint::GradientStop stops[] = {{0.0f, color::Color::rgb(1, 0.2f, 0.1f)},
                                     {0.4f, color::Color::rgb(0.9f, 0.8f, 0.1f)},
                                     {1.0f, color::Color::rgba(0.1f, 0.3f, 1.0f, 0.6f)}};

// The mixer is seeded anew on each call, so two calls on one scene use the same colours. The scene
// is not const because its paths keep their flattening from one draw to the next, which the second
// frame of the reference test relies on.
void draw_reference(RecordingCanvas &canvas, Scene &scene, bool gradients_and_dashes) {
    Mixer mix{99};
    std::size_t i = 0;
    for (Path &path : scene.fills) {
        // Drawn for every path, also for those that take the gradient and ignore it. Moving it
        // into the other branch would shift the random sequence and change the checksums.
        const float a = mix.range(0.3f, 1.0f);
        if (gradients_and_dashes && i % 2 == 0) {
            // The gradient runs 20 units to either side of the path's first point, so its colours
            // change within the shape. The path must have at least one point.
            const auto &p = path.coords()[0];
            canvas.fill_path(path, Paint::linear_gradient_stops({p[0] - 20, p[1]}, {p[0] + 20, p[1]}, stops));
        } else {
            canvas.fill_path(path, Paint::color(color::Color::rgba(mix.unit(), mix.unit(), mix.unit(), a)));
        }
        ++i;
    }
    StrokeSettings settings(3.0f);
    settings.start_cap = LineCap::Round;
    settings.end_cap = LineCap::Round;
    settings.line_join = LineJoin::Round;
    if (gradients_and_dashes) {
        settings.with_dash(std::vector<float>{12.0f, 6.0f});
    }
    for (Path &path : scene.strokes) {
        canvas.stroke_path(path, Paint::color(color::Color::rgba(0.1f, 0.9f, 0.4f, 0.8f)), settings);
    }
}

// A star with a hole, a few curves and straight runs, for every cap and join.
Path star_with_hole(float cx, float cy, float r) {
    Path path;
    for (int k = 0; k < 10; ++k) {
        // The step is a tenth of a full turn, so ten points go round once. Even points lie at the
        // full radius and odd ones at 0.45 of it, which makes five spikes.
        const float a = 0.62831853f * static_cast<float>(k);
        const float rr = k % 2 == 0 ? r : r * 0.45f;
        const pictor::path::Point p{cx + rr * std::cos(a), cy + rr * std::sin(a)};
        k == 0 ? path.move_to(p) : path.line_to(p);
    }
    path.close();
    // The winding calls follow the contour they are meant for: solid after the star is closed,
    // hole after the ellipse. Swapping the order would mark the wrong contour.
    path.solid();
    path.ellipse({cx, cy}, {r * 0.2f, r * 0.15f});
    path.hole();
    return path;
}

Path zigzag(float x, float y) {
    Path path;
    path.move_to({x, y});
    path.line_to({x + 40, y + 5});
    path.line_to({x + 10, y + 30});
    path.quad_to({x + 60, y + 60}, {x + 80, y + 10});
    // Just one unit long, a very short segment between two curves, where a wide stroke has almost
    // no room for its joins.
    path.line_to({x + 81, y + 10});
    path.bezier_to({x + 120, y - 40}, {x + 90, y + 90}, {x + 140, y + 40});
    // Ends 0.001 away from the end of the curve, a nearly repeated point. The path stays open, so
    // both caps are drawn.
    path.line_to({x + 140, y + 40.001f});
    return path;
}

// Caps, joins, closed and open contours, thin strokes, transforms, holes, image rectangles, prepared
// paths moved between draws, and paths drawn again from their kept flattening.
void draw_variety(RecordingCanvas &canvas, image::ImageId image) {
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    const float widths[] = {0.3f, 2.0f, 9.0f};
    float y = 20;
    for (const LineCap cap : caps) {
        float x = 20;
        for (const LineJoin join : joins) {
            for (const float width : widths) {
                StrokeSettings settings(width);
                settings.start_cap = cap;
                // The cast relies on the enumerators counting up from 0 in the order of the array.
                // The two ends of a stroke then get different caps, such as Butt at the start and
                // Round at the end.
                settings.end_cap = caps[(static_cast<int>(cap) + 1) % 3];
                settings.line_join = join;
                // The widest strokes get a low limit, so miter joins are tried both under a
                // generous limit and under a tight one.
                settings.miter_limit = width > 5 ? 2.0f : 10.0f;
                // Width 2 gives plain Stroke commands and the other widths StencilStroke, so the
                // frame contains both kinds. The tag check in the test needs that.
                settings.stencil_strokes = width != 2.0f;
                Path path = zigzag(x, y);
                Paint paint = Paint::color(color::Color::rgba(0.2f, 0.4f, 0.9f, 0.7f));
                // Anti-aliasing is off in just one of the nine join and width pairs, the bevelled
                // stroke of width 9.
                paint.anti_alias = width != 9.0f || join != LineJoin::Bevel;
                canvas.stroke_path(path, paint, settings);
                Path closed = star_with_hole(x + 60, y + 140, 40);
                canvas.stroke_path(closed, paint, settings);
                x += 45;
            }
        }
        y += 230;
    }
    canvas.save();
    canvas.translate(640, 360);
    canvas.rotate(0.3f);
    // The two factors differ, so circles and stroke widths are no longer scaled evenly. Together
    // with the rotation this makes the transform more than a move.
    canvas.scale(1.5f, 0.75f);
    canvas.set_global_alpha(0.8f);
    for (int i = 0; i < 6; ++i) {
        Path star = star_with_hole(-200.0f + 80.0f * static_cast<float>(i), 0, 35);
        // Even rounds use the multi-stop gradient, which needs a texture, and odd rounds a radial
        // one of two colours. Round 3 is radial, without anti-aliasing and filled with EvenOdd.
        Paint paint = i % 2 == 0 ? Paint::linear_gradient_stops({-200, 0}, {200, 40}, stops)
                                 : Paint::radial_gradient({0, 0}, 5, 60, color::Color::rgb(1, 0, 0),
                                                          color::Color::rgb(0, 0, 1));
        paint.anti_alias = i != 3;
        canvas.fill_path(star, paint, i % 3 == 0 ? FillRule::EvenOdd : FillRule::NonZero);
        Path round;
        round.rounded_rect({-250.0f + 90.0f * static_cast<float>(i), 80}, {60, 40}, 12);
        canvas.fill_path(round, Paint::color(color::Color::rgb(0.5f, 0.5f, 0.1f)));
        StrokeSettings dashed(2.5f);
        dashed.with_dash(std::vector<float>{7.0f, 3.0f, 1.0f});
        // The offset grows from 0 to 10 over the six rounds while the pattern is 7 + 3 + 1 = 11
        // long, so each round enters the pattern at another place.
        dashed.dash_offset = 2.0f * static_cast<float>(i);
        dashed.line_join = joins[i % 3];
        dashed.start_cap = caps[i % 3];
        dashed.end_cap = caps[(i + 2) % 3];
        canvas.stroke_path(round, Paint::color(color::Color::rgb(0, 0, 0)), dashed);
        // Drawn again: the kept flattening, its joins now recomputed for the fill after the stroke.
        canvas.fill_path(round, Paint::color(color::Color::rgba(1, 1, 1, 0.3f)));
    }
    canvas.restore();
    // A clockwise (negative-area) outline, filled with and without fringe.
    for (const bool aa : {true, false}) {
        Path cw;
        cw.move_to({900, 40});
        cw.line_to({960, 40});
        cw.line_to({930, 70});
        cw.line_to({960, 100});
        cw.line_to({900, 100});
        cw.close();
        Paint paint = Paint::color(color::Color::rgb(0.9f, 0.1f, 0.1f));
        paint.anti_alias = aa;
        canvas.fill_path(cw, paint);
        // Moves the second outline beside the first. The shift also happens after the last round,
        // so 160 units have piled up by the end of the loop.
        canvas.translate(80, 0);
    }
    // Drops the leftover shift. With it, the rectangle at 1250 would start at 1410 and miss the
    // 1280-pixel target entirely instead of being clipped at its edge.
    canvas.reset_transform();
    // Image rectangles: inside, clipped at the edge, and anti-aliased (the ordinary fill).
    for (const float x : {1000.0f, 1250.0f}) {
        for (const bool aa : {false, true}) {
            Path rect;
            rect.rounded_rect({x, 500}, {64, 32}, 0);
            Paint paint = Paint::image_tint(image, {x, 500}, {64, 32}, 0, color::Color::white());
            paint.anti_alias = aa;
            canvas.fill_path(rect, paint);
        }
    }
    canvas.clear_rect(5, 5, 10, 10, color::Color::rgb(0, 1, 0));
    // Prepared paths: built, moved twice, then rebuilt under a new linear part.
    path::prepared::PreparedPath prepared(star_with_hole(0, 0, 30));
    StrokeSettings prepared_stroke(4.0f);
    prepared_stroke.line_join = LineJoin::Round;
    prepared_stroke.with_dash(std::vector<float>{9.0f, 4.0f});
    for (int i = 0; i < 4; ++i) {
        canvas.save();
        canvas.translate(100.0f + 50.0f * static_cast<float>(i), 650);
        if (i == 3) {
            canvas.scale(1.25f, 1.25f);
        }
        canvas.fill_prepared(prepared, Paint::color(color::Color::rgb(0.3f, 0.6f, 0.3f)), FillRule::NonZero);
        canvas.stroke_prepared(prepared, Paint::color(color::Color::rgb(0.1f, 0.1f, 0.1f)), prepared_stroke);
        canvas.restore();
    }
}

// Uses EXPECT throughout so that all three differences are reported in one run. The checksum is
// printed in hexadecimal, the form in which the expected values are written.
void expect_summary(const Summary &got, const Summary &want) {
    EXPECT_EQ(got.vertices, want.vertices);
    EXPECT_EQ(got.commands, want.commands);
    EXPECT_EQ(got.checksum, want.checksum) << std::hex << "0x" << got.checksum;
}

} // namespace

TEST(FrameChecksum, ReferenceFrameRebuiltAndFromKeptFlattening) {
    auto canvas = pictor_test::make_canvas();
    Scene scene = reference_scene();
    draw_reference(canvas, scene, false);
    expect_summary(flush(canvas), {664521, 2501, 0xefd9b3d06d759dbbull});
    // The same paths again: flattening kept in the paths, expansion redone.
    draw_reference(canvas, scene, false);
    // The vertex count is the same, but there is one command fewer: the render-target command from
    // setting the canvas size is only in the first frame. That alone makes the checksum differ
    // from the one above.
    expect_summary(flush(canvas), {664521, 2500, 0x26b7c31b7bd59f26ull});
}

TEST(FrameChecksum, GradientsAndDashes) {
    auto canvas = pictor_test::make_canvas();
    Scene scene = reference_scene();
    draw_reference(canvas, scene, true);
    // Dashes add vertices but no commands, 740473 against 664521 with 2501 commands in both,
    // because all dashes of a path share one strip.
    expect_summary(flush(canvas), {740473, 2501, 0xb72a6e75367c59cull});
}

TEST(FrameChecksum, CapsJoinsTransformsImagesAndPreparedPaths) {
    auto canvas = pictor_test::make_canvas();
    const auto image = canvas.create_image({64, 32, 0, image::PixelFormat::Rgba8});
    // Must stop the test here, as the id is dereferenced on the next line.
    ASSERT_TRUE(image.has_value());
    draw_variety(canvas, *image);
    expect_summary(flush(canvas), {14692, 94, 0x31ce4c15a1bd39c0ull});
    // Every kind the drawing calls record is in the frame (SetRenderTarget … Triangles).
    std::set<std::size_t> tags;
    // Reads the frame that has just been flushed, so this has to stay ahead of the second drawing.
    for (const Command &c : canvas.renderer().frames().back().commands) {
        tags.insert(c.tag());
    }
    EXPECT_EQ(tags, (std::set<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    // Drawn again into the next frame: prepared expansions are reused and moved.
    draw_variety(canvas, *image);
    // The same geometry again, with 93 commands instead of 94 because the initial render-target
    // command is not repeated.
    expect_summary(flush(canvas), {14692, 93, 0x6e216031f4d2d8cdull});
}
