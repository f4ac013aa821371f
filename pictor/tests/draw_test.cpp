/*
 * Each test builds a recording canvas, issues drawing calls and reads back what was recorded,
 * without rasterising anything. A drawing call appends vertices to one array shared by the canvas
 * and a command holding index ranges into it, so the assertions pair a command with the vertices
 * its ranges select. The list starts with a render-target command, so one visible draw gives a
 * size of two and a culled draw leaves it at one. Exact vertex counts, parameters and corner
 * orders are pinned, so a change to the expansion or culling code shows up here as changed
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas_fixture.hpp"

using namespace pictor;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;
using pictor::renderer::Command;
using pictor::renderer::Vertex;
using pictor::renderer::VertexRange;
using pictor_test::make_canvas;
namespace kind = pictor::renderer::kind;
namespace params = pictor::renderer::params;

namespace {

// A zero corner radius leaves four plain corners in one closed contour. The counts expected below
// rest on that: two triangles make 6 fill vertices, and a strip of 4 pairs plus the repeated first
// pair makes 10.
Path rect(float x, float y, float w, float h) {
    Path path;
    path.rounded_rect({x, y}, {w, h}, 0.0f);
    return path;
}

Paint opaque_red() {
    return Paint::color(color::Color::rgb(1, 0, 0));
}

// Takes the paint by value, so the caller's paint keeps its own setting and can be drawn again
// with anti-aliasing.
Paint no_aa(Paint p) {
    p.anti_alias = false;
    return p;
}

// The result is a view into the canvas's own storage, not a copy. Take it after the draw under
// test and finish with it before drawing again, since an append may move the vertices.
std::span<const Vertex> range_of(const pictor_test::RecordingCanvas &canvas, VertexRange r) {
    return std::span<const Vertex>(canvas.vertices()).subspan(r.first, r.count);
}

} // namespace

TEST(Fill, ConvexRectangleRecordsOneConvexFill) {
    auto canvas = make_canvas();
    Path path = rect(10, 10, 100, 50);
    canvas.fill_path(path, opaque_red());
    ASSERT_EQ(canvas.commands().size(), 2u); // SetRenderTarget from set_size, then the fill
    const Command &c = canvas.commands()[1];
    ASSERT_EQ(c.tag(), 2u);
    ASSERT_EQ(c.vertex_ranges.size(), 1u);
    // A range is first index and count, not first and last: the fill takes vertices 0 to 5 and the
    // fringe the ten from 6, which makes the 16 vertices in total.
    EXPECT_EQ(c.vertex_ranges[0].fill_range, (VertexRange{0, 6}));
    EXPECT_EQ(c.vertex_ranges[0].stroke_range, (VertexRange{6, 10}));
    // A convex shape is filled directly from its own triangles, so no cover quad is recorded.
    EXPECT_FALSE(c.triangles_range.has_value());
    EXPECT_EQ(c.fill_rule, FillRule::NonZero);
    EXPECT_EQ(canvas.vertices().size(), 16u);
    const auto &p = std::get<kind::ConvexFill>(c.kind).params;
    EXPECT_EQ(p.shader_type, params::SHADER_TYPE_FillColor);
    EXPECT_EQ(p.stroke_thr, -1.0f);
    EXPECT_EQ(p.stroke_mult, 1.0f); // (0.5·1 + 0.5·1) / 1
    EXPECT_EQ(p.inner_col, (std::array<float, 4>{1, 0, 0, 1}));
}

// A fill of two contours is concave, with one cover quad over both when its colour varies; a fill of
// one colour covers each contour's own box instead, the quads joined into one strip by two repeated
// corners.
TEST(Fill, TwoContoursAreConcaveWithACoverQuadOrOneForEachWhenOfOneColour) {
    for (const bool aa : {true, false}) {
        for (const bool gradient : {true, false}) {
            SCOPED_TRACE(testing::Message() << "aa " << aa << " gradient " << gradient);
            auto canvas = make_canvas();
            Path path = rect(10, 10, 20, 20);
            path.append(rect(50, 40, 20, 20));
            Paint paint = gradient ? Paint::linear_gradient({0, 0}, {80, 0}, color::Color::rgb(1, 0, 0),
                                                            color::Color::rgb(0, 0, 1))
                                   : opaque_red();
            canvas.fill_path(path, aa ? paint : no_aa(paint), FillRule::EvenOdd);
            const Command &c = canvas.commands().back();
            ASSERT_EQ(c.tag(), 3u);
            EXPECT_EQ(c.fill_rule, FillRule::EvenOdd);
            const auto &concave = std::get<kind::ConcaveFill>(c.kind);
            // Comparing with a default Params in which just two fields are set also pins every
            // other field of the stencil pass to its default.
            params::Params stencil;
            stencil.stroke_thr = -1.0f;
            stencil.shader_type = params::SHADER_TYPE_Stencil;
            EXPECT_EQ(concave.stencil_params, stencil);
            EXPECT_EQ(concave.fill_params.shader_type,
                      gradient ? params::SHADER_TYPE_FillGradient : params::SHADER_TYPE_FillColor);
            ASSERT_TRUE(c.triangles_range.has_value());
            // One quad drawn as a strip has 4 vertices. Two quads have 8, and the two repeated
            // corners between them bring that to 10.
            const std::size_t count = gradient ? 4u : 10u;
            EXPECT_EQ(c.triangles_range->count, count);
            // The cover vertices come last, after the contours' own. With anti-aliasing they start
            // at 12 + 22 = 34, without it at 12.
            EXPECT_EQ(c.triangles_range->first, canvas.vertices().size() - count);
            EXPECT_EQ(c.vertex_ranges[0].fill_range, (VertexRange{0, 12}));
            EXPECT_EQ(c.vertex_ranges[0].stroke_range.has_value(), aa);
            if (aa) {
                // Two ten-vertex fringes joined by a two-vertex bridge (the first run is even).
                EXPECT_EQ(c.vertex_ranges[0].stroke_range, (VertexRange{12, 22}));
            }
            // Anti-aliasing pushes the cover box out by the one-pixel fringe, so that the fringe
            // pixels are covered too.
            const float f = aa ? 1.0f : 0.0f;
            const auto quads = range_of(canvas, *c.triangles_range);
            if (gradient) {
                // The box over both contours runs from (10, 10) to (70, 60). Strip order is bottom
                // right, top right, bottom left, top left, and all four corners share the same u
                // and v, so neither varies across the quad.
                EXPECT_EQ(quads[0], (Vertex{70 + f, 60 + f, 0.5f, 1.0f}));
                EXPECT_EQ(quads[1], (Vertex{70 + f, 10 - f, 0.5f, 1.0f}));
                EXPECT_EQ(quads[2], (Vertex{10 - f, 60 + f, 0.5f, 1.0f}));
                EXPECT_EQ(quads[3], (Vertex{10 - f, 10 - f, 0.5f, 1.0f}));
                continue;
            }
            // Each quad holds its rectangle, within a pixel and the fringe, and nothing of the other's.
            struct Box {
                float x0, y0, x1, y1;
            };
            // The second quad starts at index 6: four corners of the first, then the two joining
            // vertices.
            for (const auto &[at, r] :
                 {std::pair{0u, Box{10, 10, 30, 30}}, std::pair{6u, Box{50, 40, 70, 60}}}) {
                const Vertex &br = quads[at], &tr = quads[at + 1], &bl = quads[at + 2], &tl = quads[at + 3];
                EXPECT_TRUE(br.x == tr.x && bl.x == tl.x && br.y == bl.y && tr.y == tl.y);
                EXPECT_TRUE(tl.x <= r.x0 && tl.y <= r.y0 && br.x >= r.x1 && br.y >= r.y1);
                // The slack is one pixel plus the fringe. With anti-aliasing the first quad may
                // reach x = 32 at most and the second starts no further left than 48, so the two
                // cannot overlap.
                EXPECT_TRUE(tl.x >= r.x0 - 1 - f && tl.y >= r.y0 - 1 - f && br.x <= r.x1 + 1 + f &&
                            br.y <= r.y1 + 1 + f);
                for (const Vertex *v : {&br, &tr, &bl, &tl}) {
                    EXPECT_EQ(v->u, 0.5f);
                    EXPECT_EQ(v->v, 1.0f);
                }
            }
            // Repeating the last corner of one quad and the first of the next gives every strip
            // triangle between them two equal corners. Those triangles have no area, so nothing is
            // drawn across the gap.
            EXPECT_EQ(quads[4], quads[3]);
            EXPECT_EQ(quads[5], quads[6]);
        }
    }
}

TEST(Fill, CullingIsStrictAgainstTheTarget) {
    struct Case {
        float x;
        bool drawn;
    };
    // The rectangle is 10 wide and the target 1280. At -10 its right edge is exactly 0 and at 1280
    // its left edge lies on the target's right edge: touching still draws. At -11 it ends at -1,
    // and at 1280.5 it starts beyond the edge, so both are dropped.
    for (const Case c : {Case{-11, false}, Case{-10, true}, Case{1280, true}, Case{1280.5f, false}}) {
        auto canvas = make_canvas();
        Path path = rect(c.x, 10, 10, 10);
        canvas.fill_path(path, opaque_red());
        EXPECT_EQ(canvas.commands().size(), c.drawn ? 2u : 1u) << c.x;
    }
    // Drawing into an image that is gone draws nothing.
    auto canvas = make_canvas();
    const auto id = *canvas.create_image({16, 16, 0, image::PixelFormat::Rgba8});
    // The image has to exist when it becomes the target and be deleted afterwards. The last
    // command then stays the target switch, tag 0, because the fill adds nothing behind it.
    canvas.set_render_target(RenderTarget::image(id));
    canvas.delete_image(id);
    Path path = rect(1, 1, 10, 10);
    canvas.fill_path(path, opaque_red());
    EXPECT_EQ(canvas.commands().back().tag(), 0u);
}

TEST(Fill, GlobalAlphaFoldsIntoThePaint) {
    auto canvas = make_canvas();
    canvas.set_global_alpha(0.5f);
    Path path = rect(0, 0, 10, 10);
    canvas.fill_path(path, Paint::color(color::Color::rgba(1, 1, 1, 0.5f)));
    const auto &p = std::get<kind::ConvexFill>(canvas.commands().back().kind).params;
    // The two alphas multiply, 0.5 · 0.5 = 0.25, and the colour is stored premultiplied, so white
    // becomes 0.25 in all four components.
    EXPECT_EQ(p.inner_col, (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
}

TEST(Stroke, ThinStrokesAreOneFringeWideAndFainter) {
    auto canvas = make_canvas();
    canvas.scale(2, 2);
    Path line;
    line.move_to({10, 10});
    line.line_to({100, 10});
    // Under the scale of 2 the width 0.25 becomes 0.5 pixel. That is less than the one-pixel
    // fringe, so the stroke is widened to 1 and its alpha reduced to make up for it.
    StrokeSettings settings(0.25f);
    // Switched off so that a plain Stroke command, tag 4, is recorded; with the default settings a
    // stroke becomes a StencilStroke, as the next test shows.
    settings.stencil_strokes = false;
    canvas.stroke_path(line, opaque_red(), settings);
    const Command &c = canvas.commands().back();
    ASSERT_EQ(c.tag(), 4u);
    const auto &p = std::get<kind::Stroke>(c.kind).params;
    EXPECT_FLOAT_EQ(p.inner_col[3], 0.25f); // (0.5 / 1)²
    EXPECT_FLOAT_EQ(p.stroke_mult, 1.0f);   // drawn 1 pixel wide
    EXPECT_FALSE(c.vertex_ranges[0].fill_range.has_value());
    ASSERT_TRUE(c.vertex_ranges[0].stroke_range.has_value());
    EXPECT_EQ(c.vertex_ranges[0].stroke_range->count, 8u); // two butt caps
    const auto strip = range_of(canvas, *c.vertex_ranges[0].stroke_range);
    // Vertices 2 and 3 are the second pair of the first cap, one on each side of the centre line,
    // which the scale puts at y = 20. They lie 2 apart, with the lower y first.
    EXPECT_FLOAT_EQ(strip[2].y - strip[3].y, -1.0f - 1.0f); // w' = 0.5 + 0.5 on each side
}

TEST(Stroke, StencilStrokesCarryTwoThresholds) {
    auto canvas = make_canvas();
    Path path = rect(10, 10, 50, 50);
    canvas.stroke_path(path, opaque_red(), StrokeSettings(4.0f));
    const Command &c = canvas.commands().back();
    ASSERT_EQ(c.tag(), 5u);
    const auto &s = std::get<kind::StencilStroke>(c.kind);
    EXPECT_EQ(s.params1.stroke_thr, -1.0f);
    // Compared exactly, unlike the multiplier below: the second threshold is a constant, not the
    // result of a calculation on the width.
    EXPECT_EQ(s.params2.stroke_thr, 0.99803919f);
    EXPECT_FLOAT_EQ(s.params1.stroke_mult, 2.5f); // (0.5·4 + 0.5) / 1
    // The strip starts at vertex 0 because a stroke records no fill triangles before it. Ten
    // vertices are four corner pairs and the closing pair.
    EXPECT_EQ(c.vertex_ranges[0].stroke_range, (VertexRange{0, 10}));
}

TEST(Stroke, ThickStrokeAtTheEdgeIsNotCulled) {
    // The centre line lies 5 px left of the target; a 20 px wide stroke reaches 5 px into it.
    auto canvas = make_canvas();
    Path line;
    line.move_to({-5, 10});
    line.line_to({-5, 100});
    // The bounds of the path alone, at x = -5, miss the target. The stroke survives only because
    // culling widens them by a margin that grows with the stroke width.
    canvas.stroke_path(line, opaque_red(), StrokeSettings(20.0f));
    EXPECT_EQ(canvas.commands().size(), 2u);
    // Far enough away it is culled: 10·10 + 1 short of the edge.
    Path far;
    far.move_to({-102, 10});
    far.line_to({-102, 100});
    // The margin is 101, so a line at -102 reaches no further than -1. The canvas still holds the
    // first stroke, hence the unchanged count of 2.
    canvas.stroke_path(far, opaque_red(), StrokeSettings(20.0f));
    EXPECT_EQ(canvas.commands().size(), 2u);
}

TEST(Stroke, DashedStrokeHasOneStripRun) {
    auto canvas = make_canvas();
    Path line;
    line.move_to({0, 10});
    line.line_to({100, 10});
    StrokeSettings settings(2.0f);
    // Over a length of 100 the dashes cover 0 to 10, 20 to 30 and so on up to 80 to 90, and the
    // last gap ends exactly at the end of the line. That gives five dashes and four bridges, 48
    // vertices in one range.
    const float dashes[] = {10.0f, 10.0f};
    settings.with_dash(dashes);
    canvas.stroke_path(line, no_aa(opaque_red()), settings);
    const Command &c = canvas.commands().back();
    // Five dashes of 8 vertices, four bridges of two.
    EXPECT_EQ(c.vertex_ranges[0].stroke_range, (VertexRange{0, 5 * 8 + 4 * 2}));
}

TEST(ImageFill, AxisAlignedRectanglesBlitAsOneQuad) {
    auto canvas = make_canvas(200, 100);
    const auto id = *canvas.create_image({50, 50, 0, image::PixelFormat::Rgba8});
    // The image is stretched over the whole 200 by 100 target without rotation, so u is x / 200
    // and v is y / 100. The corner (10, 10) gets 0.05 and 0.1, the corner (60, 60) gets 0.3 and
    // 0.6.
    const Paint image = Paint::image_tint(id, {0, 0}, {200, 100}, 0.0f, color::Color::white());

    Path inside = rect(10, 10, 50, 50);
    // The single-quad path needs an image paint, an axis-aligned rectangle and no anti-aliasing
    // together. The cases further down break one condition at a time.
    canvas.fill_path(inside, no_aa(image));
    const Command &c = canvas.commands().back();
    ASSERT_EQ(c.tag(), 6u);
    EXPECT_EQ(std::get<kind::Triangles>(c.kind).params.shader_type, params::SHADER_TYPE_TextureCopyUnclipped);
    EXPECT_EQ(c.image, id);
    EXPECT_EQ(c.triangles_range, (VertexRange{0, 6}));
    // The corners come as two separate triangles, beginning top left, bottom right, top right, so
    // index 1 is the far corner and index 2 the one above it.
    const auto quad = range_of(canvas, *c.triangles_range);
    EXPECT_EQ(quad[0].x, 10.0f);
    EXPECT_FLOAT_EQ(quad[0].u, 0.05f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.1f);
    EXPECT_FLOAT_EQ(quad[1].u, 0.3f);
    EXPECT_FLOAT_EQ(quad[1].v, 0.6f);
    EXPECT_EQ(quad[2].x, 60.0f);
    EXPECT_EQ(quad[2].y, 10.0f);

    // Half outside: clipped to the target edge.
    Path half = rect(180, 50, 40, 100);
    // The rectangle spans 180 to 220 and 50 to 150. Position and texture coordinates are cut
    // together, so u ends at 200 / 200 = 1 and the image is not squeezed.
    canvas.fill_path(half, no_aa(image));
    const auto clipped = range_of(canvas, *canvas.commands().back().triangles_range);
    EXPECT_EQ(clipped[0].x, 180.0f);
    EXPECT_EQ(clipped[1].x, 200.0f);
    EXPECT_EQ(clipped[1].y, 100.0f);
    EXPECT_FLOAT_EQ(clipped[1].u, 1.0f);

    // Rotated, or anti-aliased: the normal fill path.
    const std::size_t before = canvas.commands().size();
    canvas.fill_path(inside, image);
    EXPECT_EQ(canvas.commands().back().tag(), 2u);
    EXPECT_EQ(std::get<kind::ConvexFill>(canvas.commands().back().kind).params.shader_type,
              params::SHADER_TYPE_FillImage);
    // Here the paint is rotated and the rectangle is not; below, the canvas is rotated instead.
    // Either one rules out the single quad.
    canvas.fill_path(inside, no_aa(Paint::image_tint(id, {0, 0}, {200, 100}, 0.3f, color::Color::white())));
    EXPECT_EQ(canvas.commands().back().tag(), 2u);
    EXPECT_EQ(canvas.commands().size(), before + 2);

    // Wholly outside nothing; an image rectangle under rotation takes the fill path.
    canvas.save();
    canvas.rotate(0.3f);
    Path small = rect(20, 20, 10, 10);
    canvas.fill_path(small, no_aa(image));
    EXPECT_NE(canvas.commands().back().tag(), 6u);
    // The rotation has to be undone first, so that the last rectangle really lies at x = 300,
    // beyond the 200-pixel target.
    canvas.restore();
    Path gone = rect(300, 10, 10, 10);
    const std::size_t count = canvas.commands().size();
    canvas.fill_path(gone, no_aa(image));
    EXPECT_EQ(canvas.commands().size(), count);
}

TEST(ClearRect, IgnoresTheTransform) {
    auto canvas = make_canvas();
    // Both the scale and the global alpha are set so that a leak of either would show: the corners
    // would double or the colour would fade.
    canvas.scale(2, 2);
    canvas.set_global_alpha(0.1f);
    canvas.clear_rect(10, 10, 5, 5, color::Color::rgba(0, 1, 0, 1));
    const Command &c = canvas.commands().back();
    ASSERT_EQ(c.tag(), 1u);
    EXPECT_EQ(std::get<kind::ClearRect>(c.kind).color, color::Color::rgba(0, 1, 0, 1));
    const auto quad = range_of(canvas, *c.triangles_range);
    const Vertex tl{10, 10, 1, 0, 0}, br{15, 15, 1, 0, 0}, tr{15, 10, 1, 0, 0}, bl{10, 15, 1, 0, 0};
    // The whole vertex list is compared, in the same corner order as the image quad: top left,
    // bottom right, top right, then top left, bottom left, bottom right.
    EXPECT_EQ(std::vector<Vertex>(quad.begin(), quad.end()), (std::vector<Vertex>{tl, br, tr, tl, bl, br}));
}

TEST(Triangles, CallerVerticesAreAppendedAsGiven) {
    auto canvas = make_canvas();
    canvas.set_global_alpha(0.5f);
    const auto atlas = *canvas.create_image({8, 8, 0, image::PixelFormat::Gray8});
    const std::vector<Vertex> quad{{0, 0, 0, 0}, {5, 0, 1, 0}, {0, 5, 0, 1}};
    // The transform is passed in explicitly and the vertices must come out unchanged, with no
    // fringe or extra vertices around them.
    canvas.render_triangles(quad, canvas.state().transform, opaque_red().kind,
                            renderer::GlyphTexture::alpha_mask(atlas));
    const Command &c = canvas.commands().back();
    ASSERT_EQ(c.tag(), 6u);
    EXPECT_EQ(c.glyph_texture, renderer::GlyphTexture::alpha_mask(atlas));
    const auto &p = std::get<kind::Triangles>(c.kind).params;
    EXPECT_EQ(p.glyph_texture_type, 1u);
    EXPECT_EQ(p.inner_col[3], 1.0f); // no global alpha here
    EXPECT_EQ(std::vector<Vertex>(canvas.vertices().begin(), canvas.vertices().end()), quad);
}

TEST(Fill, MultiStopGradientsBindTheirTexture) {
    auto canvas = make_canvas();
    const paint::GradientStop stops[] = {{0.0f, color::Color::rgb(1, 0, 0)},
                                         {0.5f, color::Color::rgb(0, 1, 0)},
                                         {1.0f, color::Color::rgb(0, 0, 1)}};
    const Paint gradient = Paint::linear_gradient_stops({0, 0}, {100, 0}, stops);
    Path path = rect(0, 0, 100, 10);
    canvas.fill_path(path, gradient);
    const Command &c = canvas.commands().back();
    ASSERT_TRUE(c.image.has_value());
    EXPECT_EQ(std::get<kind::ConvexFill>(c.kind).params.shader_type, params::SHADER_TYPE_FillImageGradient);
    // The command carries just an id; the size and flags of the gradient texture are looked up in
    // the canvas's image store.
    const image::ImageInfo *info = canvas.images().info(*c.image);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 256u);
    EXPECT_EQ(info->flags, image::flags::REPEAT_Y);

    // When the texture cannot be made the command is recorded without it, and the next draw retries.
    auto failing = make_canvas();
    failing.renderer().fail_allocations(true);
    failing.fill_path(path, gradient);
    EXPECT_FALSE(failing.commands().back().image.has_value());
    EXPECT_EQ(failing.commands().back().tag(), 2u);
    failing.renderer().fail_allocations(false);
    // Same canvas, path and paint as the failed draw, so getting an image now proves that the
    // failure was not remembered.
    failing.fill_path(path, gradient);
    EXPECT_TRUE(failing.commands().back().image.has_value());

    // A failed upload releases the texture it allocated.
    auto upload = make_canvas();
    upload.renderer().fail_uploads(true);
    upload.fill_path(path, gradient);
    EXPECT_FALSE(upload.commands().back().image.has_value());
    // Allocation succeeds here and only the upload fails, so the entry must leave the image store
    // and the renderer must be told once to delete its texture.
    EXPECT_EQ(upload.images().len(), 0u);
    EXPECT_EQ(upload.renderer().deleted(), 1u);
}
