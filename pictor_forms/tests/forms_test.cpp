/*
 * Checks how shape documents written as text become resolved paints, built paths and recorded
 * draws. There are two routes to a canvas: a prepared form, which keeps its resolved shapes
 * between draws and is rebuilt when its inputs change, and render_with, which does everything in
 * one call. Points, parameters and colours are passed beside the document as lists in the order of
 * its sections, so a test poses a figure by changing a copy of base_points. What cannot be
 * resolved is dropped rather than reported, so many checks count shapes or draws.
 */
#include <gtest/gtest.h>
#include <limits>
#include <pictor_forms/composite.hpp>
#include <pictor_forms/prepared.hpp>
#include <pictor_forms/render.hpp>

#include "forms_fixture.hpp"

using quadrel::vector::Vector;
using namespace forms_test;
namespace prepared = pictor_forms::prepared;
namespace render = pictor_forms::render;

namespace {

// A square body with a group, a stroked line, a gradient and a slot.
const char *figure = "# Parameters\nw 2\n"
                     "# Points\na 10 10\nb 60 10\nc 60 60\nd 10 60\n"
                     "# Colors\nskin ff8800\n"
                     "# Groups\n## half\nopacity 0.5\n"
                     "# Gradients\n## shine\nlinear a c\nstop 0 ff0000\nstop 1 0000ff\n"
                     "# Paths\n"
                     "## body\ngroup half\nfill ff0000c8\ndraw M a L b L c L d Z\n"
                     "## line\nstroke 00ff00 w cap butt\ndraw M a L c\n"
                     "## shade\nfill shine\ndraw M a L b L c Z\n";

// Returns a reference into shapes, so the document must outlive it. An unknown name fails the test
// and falls back to the first path, which means the document needs at least one.
const vellum::ShapePath &path_named(const vellum::Shapes &shapes, std::string_view name) {
    for (const auto &p : shapes.paths) {
        if (p.name == name) {
            return p;
        }
    }
    ADD_FAILURE() << "no path " << name;
    return shapes.paths.front();
}

} // namespace

TEST(Prepared, UpdateRebuildsOnlyWhenAnInputChanges) {
    const vellum::Shapes shapes = document(figure);
    const auto rest = shapes.base_points();
    prepared::Prepared form = prepared::prepare(shapes, rest);
    EXPECT_EQ(form.shapes.size(), 3u);
    // Empty lists stand for the document's own parameters and colours, and these are the inputs
    // prepare was given, so nothing has changed.
    EXPECT_FALSE(form.update(shapes, rest, {}, {}));

    auto moved = rest;
    // One float step up from 60, about 0.000004, must already count as a change: the comparison
    // has no tolerance.
    moved[1].x = std::nextafter(moved[1].x, 1000.0f);
    EXPECT_TRUE(form.update(shapes, moved, {}, {}));
    EXPECT_FALSE(form.update(shapes, moved, {}, {}));

    // −0 equals 0.
    auto zeroed = moved;
    zeroed[0] = {0.0f, 0.0f};
    EXPECT_TRUE(form.update(shapes, zeroed, {}, {}));
    zeroed[0] = {-0.0f, -0.0f};
    EXPECT_FALSE(form.update(shapes, zeroed, {}, {}));

    // A NaN never equals itself, so such a pose rebuilds every time.
    auto broken = rest;
    broken[3].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(form.update(shapes, broken, {}, {}));
    // The call before this one also brought in a new pose; only this repeat, with the same list,
    // shows the effect of the NaN.
    EXPECT_TRUE(form.update(shapes, broken, {}, {}));

    // The lists as passed count, not what they resolve to.
    const std::vector<float> two{2.0f};
    // The pose goes from broken back to rest here, so this call would rebuild even with the old
    // parameters.
    EXPECT_TRUE(form.update(shapes, rest, two, {}));
    EXPECT_FALSE(form.update(shapes, rest, two, {}));
    // Now only the parameter list differs, {2} against empty. Both give w the value 2, yet the
    // form is rebuilt.
    EXPECT_TRUE(form.update(shapes, rest, {}, {}));
    // This is ff8800, the value skin already has in the document, so again just the list differs
    // and not the colour it gives.
    const std::vector<tincture::Color> orange{{255, 136, 0, 255}};
    EXPECT_TRUE(form.update(shapes, rest, {}, orange));
    const std::vector<tincture::Color> orange_faint{{255, 136, 0, 254}};
    EXPECT_TRUE(form.update(shapes, rest, {}, orange_faint));
    EXPECT_FALSE(form.update(shapes, rest, {}, orange_faint));
    EXPECT_EQ(form.colors, orange_faint);

    // Passing the form's own lists back is safe and changes nothing.
    EXPECT_FALSE(form.update(shapes, form.points, form.parameters, form.colors));
    // The update above returned false and so rebuilt nothing. Calling rebuild directly runs it
    // with the form's own lists as its arguments, and the points must come through unchanged.
    form.rebuild(shapes, form.points, form.parameters, form.colors);
    EXPECT_EQ(form.points, rest);
}

TEST(Prepared, ResolvesPaintsAtRebuild) {
    const vellum::Shapes shapes = document(figure);
    prepared::Prepared form = prepared::prepare(shapes, shapes.base_points());
    // The checks below index the shapes in path order, body, line, shade, so a wrong count has to
    // stop the test here.
    ASSERT_EQ(form.shapes.size(), 3u);
    // Alpha 200 in a group of opacity 0.5.
    const auto &body = form.shapes[0];
    ASSERT_TRUE(body.fill);
    EXPECT_FALSE(body.stroke);
    const auto &color = std::get<pictor::paint::flavor::Color>(body.fill->kind.kind).color;
    // The last byte of ff0000c8 is 200, so the alpha is 200 / 255 × 0.5, about 0.392. The group's
    // opacity is thus already in the prepared paint, before any canvas alpha.
    EXPECT_FLOAT_EQ(color.a, 200.0f / 255.0f * 0.5f);
    // The stroke width follows the parameter; caps as written, the rest the stroke defaults.
    const auto &line = form.shapes[1];
    ASSERT_TRUE(line.stroke);
    EXPECT_FALSE(line.fill);
    EXPECT_EQ(line.stroke->second.line_width, 2.0f);
    EXPECT_EQ(line.stroke->second.start_cap, pictor::LineCap::Butt);
    EXPECT_EQ(line.stroke->second.line_join, pictor::LineJoin::Round);
    EXPECT_TRUE(line.stroke->second.stencil_strokes);
    // The points stay the same, so it is the new value of w that causes the rebuild.
    form.update(shapes, form.points, std::vector<float>{5.0f}, {});
    // The shape is looked up again instead of through line, since a rebuild may replace the
    // elements that earlier references point to.
    EXPECT_EQ(form.shapes[1].stroke->second.line_width, 5.0f);
    // The gradient runs from a to c.
    const auto &shade = std::get<pictor::paint::flavor::LinearGradient>(form.shapes[2].fill->kind.kind);
    EXPECT_EQ(shade.start, (pictor::paint::Point{10, 10}));
    EXPECT_EQ(shade.end, (pictor::paint::Point{60, 60}));
}

TEST(Prepared, DrawAtRestoresTheCanvasStateAndAppliesOpacity) {
    const vellum::Shapes shapes = document(figure);
    prepared::Prepared form = prepared::prepare(shapes, shapes.base_points());
    auto canvas = make_canvas();
    // The state is moved away from its defaults first. Otherwise a draw that reset the canvas
    // instead of restoring it would pass unnoticed.
    canvas.translate(5, 5);
    canvas.set_global_alpha(0.8f);
    canvas.save();
    const pictor::State before = canvas.state();
    const std::size_t depth = canvas.state_count();
    // The transform scales by 2 and then moves by (30, 40); the last argument is an opacity for
    // the whole figure.
    form.draw_at(canvas, pictor::geometry::Transform2D{2, 0, 0, 2, 30, 40}, 0.5f);
    EXPECT_EQ(canvas.state(), before);
    EXPECT_EQ(canvas.state_count(), depth);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FALSE(d[0].stroke);
    // Four factors multiply: the colour's alpha, the group's 0.5, the canvas's 0.8 and the 0.5
    // passed to draw_at, about 0.157 in all.
    EXPECT_FLOAT_EQ(alpha_of(d[0]), 200.0f / 255.0f * 0.5f * 0.8f * 0.5f);
    EXPECT_TRUE(d[1].stroke);
    // The line is opaque and in no group, which leaves 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(alpha_of(d[1]), 0.8f * 0.5f);
    // Given transform first, then the canvas's: the stroke is 2 × 2 = 4 wide in pixels.
    EXPECT_FLOAT_EQ(2.0f * d[1].params.stroke_mult - 1.0f, 4.0f);
    const auto first_vertex = canvas.vertices().at(0);
    // The body's left edge is at x = 10, which lands at 2 × 10 + 30 + 5 = 55. The bound is 53,
    // leaving 2 for vertices placed just outside the outline.
    EXPECT_GT(first_vertex.x, 5 + 30 + 2 * 10 - 2);
}

TEST(Prepared, BothRoutesMakeTheSamePicture) {
    const vellum::Shapes shapes = document(figure);
    prepared::Prepared form = prepared::prepare(shapes, shapes.base_points());
    auto at_once = make_canvas();
    auto cached = make_canvas();
    render::render_with(at_once, shapes, shapes.base_points(), {}, {});
    form.draw(cached);
    const auto p = draws(at_once);
    const auto q = draws(cached);
    // The loop indexes both lists by the size of the first, so they must be equally long before it
    // starts.
    ASSERT_EQ(p.size(), q.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].stroke, q[i].stroke);
        EXPECT_EQ(p[i].fill_rule, q[i].fill_rule);
        EXPECT_EQ(p[i].params.inner_col, q[i].params.inner_col);
        EXPECT_EQ(p[i].params.outer_col, q[i].params.outer_col);
        EXPECT_EQ(p[i].vertex_count, q[i].vertex_count);
    }
    // A move of the whole figure draws it again from the kept geometry.
    const std::size_t before = cached.vertices().size();
    // The canvas still holds the first drawing, and the second is appended to it. That is why the
    // vertex count doubles and index before is the first vertex of the second drawing, 17 to the
    // right of its twin at index 0.
    cached.translate(17, 0);
    form.draw(cached);
    EXPECT_EQ(cached.vertices().size(), 2 * before);
    EXPECT_NEAR(cached.vertices()[before].x, cached.vertices()[0].x + 17, 1e-4f);
}

TEST(Forms, UnresolvablePaintsAreLeftOut) {
    const vellum::Shapes shapes = document("# Points\na 0 0\nb 50 0\nc 50 50\ng 99 99\n"
                                           "# Colors\nskin ff8800\n"
                                           "# Gradients\n## far\nlinear a g\nstop 0 ff0000\nstop 1 0000ff\n"
                                           "# Paths\n## tile\ndraw M a L b\n"
                                           "# Patterns\n## dots\ntile tile\nrepeat a b c\n"
                                           "# Paths\n"
                                           "## slotted\nfill skin\nstroke 000000 1\ndraw M a L b L c Z\n"
                                           "## patterned\nfill dots\ndraw M a L b L c Z\n"
                                           "## faraway\nfill far\nstroke 112233 3\ndraw M a L b L c Z\n");
    // Drop the gradient's end point: the fill of `faraway` no longer resolves, its stroke still does.
    auto positions = shapes.base_points();
    // The point g comes last in the list, so dropping it leaves the indices of a, b and c valid
    // for the outlines.
    positions.pop_back();
    prepared::Prepared form = prepared::prepare(shapes, positions);
    // Of four paths two remain. tile has no paint, and patterned has only a pattern fill, which
    // resolves to nothing here; a path with neither fill nor stroke left is not kept.
    ASSERT_EQ(form.shapes.size(), 2u);
    EXPECT_FALSE(form.shapes[0].fill); // slot: no colour with the flat palette
    EXPECT_TRUE(form.shapes[0].stroke);
    EXPECT_FALSE(form.shapes[1].fill);
    EXPECT_TRUE(form.shapes[1].stroke);

    auto canvas = make_canvas();
    // The one-call route must leave out the same paints as the prepared one.
    render::render_with(canvas, shapes, positions, {}, {});
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0].stroke && d[1].stroke);
}

TEST(Forms, GradientStopsFadeWithTheGroup) {
    const vellum::Shapes shapes = document("# Points\na 0 0\nb 50 0\nc 50 50\n"
                                           "# Groups\n## quarter\nopacity 0.25\n"
                                           "# Gradients\n## three\nradial a 5 40\nstop 0 ff0000\nstop 0.5 "
                                           "00ff00\nstop 1 0000ff\n"
                                           "# Paths\n## p\ngroup quarter\nfill three\ndraw M a L b L c Z\n");
    const auto points = shapes.base_points();
    const render::DrawContext context{points, {}, {}};
    // The opacity is an argument, given here as the 0.25 of the group quarter.
    auto paint = render::resolve_paint(*shapes.paths[0].fill, render::Palette::flat(shapes), context, 0.25f);
    ASSERT_TRUE(paint);
    const auto &radial = std::get<pictor::paint::flavor::RadialGradient>(paint->kind.kind);
    EXPECT_EQ(radial.inner_radius, 5.0f);
    EXPECT_EQ(radial.outer_radius, 40.0f);
    EXPECT_EQ(radial.center, (pictor::paint::Point{0, 0}));
    const auto *stops = radial.colors.multi_stop();
    // The pointer is null when the colours are not held as a stop list, so it is checked before
    // use.
    ASSERT_NE(stops, nullptr);
    ASSERT_EQ(stops->stop_list().size(), 3u);
    for (const auto &stop : stops->stop_list()) {
        // The stops are opaque as written, so each alpha is 1 × 0.25. Fading must leave the
        // offsets alone, as the check after the loop shows for the middle stop.
        EXPECT_FLOAT_EQ(stop.color.a, 0.25f);
    }
    EXPECT_EQ(stops->stop_list()[1].offset, 0.5f);
}

TEST(Forms, OffsetOutlinesAreNonzeroUnions) {
    const vellum::Shapes shapes = document("# Parameters\ngrow 3\n"
                                           "# Points\na 0 0\nb 50 0\nc 50 50\n"
                                           "# Paths\n## fat\nfill-rule evenodd\noffset grow\nfill ff0000\n"
                                           "draw M a L b L c Z\n");
    const auto points = shapes.base_points();
    const std::vector<float> three{3.0f};
    auto built = render::build_path(shapes.paths[0], {points, three, {}});
    ASSERT_TRUE(built);
    // The path asks for evenodd, but a positive offset replaces that rule along with the outline.
    EXPECT_EQ(built->fill_rule, pictor::FillRule::NonZero);
    // The ring reaches 3 beyond the triangle: it starts no closer than the outline.
    float min_x = 1e9f;
    for (const auto &point : built->path.coords()) {
        min_x = std::min(min_x, point[0]);
    }
    // The triangle's leftmost point is a at x = 0, so an offset of 3 reaches x = −3.
    EXPECT_NEAR(min_x, -3.0f, 0.01f);

    // None of these is greater than 0, NaN included, because comparisons with it are false. Each
    // gives the outline as written, with its own fill rule and one coordinate for each of a, b and
    // c; the closing Z adds none.
    for (const float off : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const std::vector<float> value{off};
        auto plain = render::build_path(shapes.paths[0], {points, value, {}});
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->fill_rule, pictor::FillRule::EvenOdd) << off;
        EXPECT_EQ(plain->path.coords().size(), 3u) << off;
    }
}

TEST(Forms, CommandsPastThePositionsYieldNothing) {
    const vellum::Shapes shapes = document("# Points\na 0 0\nb 50 0\nc 50 50\nd 0 50\n"
                                           "# Paths\n## p\nfill ff0000\ndraw M a Q b c C a b d Z\n");
    auto points = shapes.base_points();
    auto full = render::build_path(shapes.paths[0], {points, {}, {}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->path.verbs().size(), 4u); // move, quad as a cubic, cubic, close
    // Only the end of the cubic uses d. Losing that one position discards the whole path, not just
    // the command that needs it, and the prepared form then has no shape at all.
    points.pop_back();
    EXPECT_FALSE(render::build_path(shapes.paths[0], {points, {}, {}}));
    EXPECT_TRUE(prepared::prepare(shapes, points).shapes.empty());
}

TEST(Forms, StencilsAreNotDrawnAndClipNothing) {
    const vellum::Shapes shapes = document("# Points\na 0 0\nb 50 0\nc 50 50\n"
                                           "# Paths\n## cutter\nfill 0000ff\ndraw M a L b L c Z\n"
                                           "## clipped\nclip cutter\nfill ff0000\ndraw M a L b L c Z\n");
    prepared::Prepared form = prepared::prepare(shapes, shapes.base_points());
    // A path named by another's clip is a stencil and is left out in spite of its own fill.
    ASSERT_EQ(form.shapes.size(), 1u);
    // Red shows that the shape left is clipped and not cutter, which is blue.
    EXPECT_EQ(std::get<pictor::paint::flavor::Color>(form.shapes[0].fill->kind.kind).color,
              pictor::color::Color::rgb(1, 0, 0));
    EXPECT_TRUE(shapes.is_stencil(path_named(shapes, "cutter")));

    const vellum::Shapes all_stencils = document("# Points\na 0 0\nb 5 0\n"
                                                 "# Paths\n## m\nfill 000000\ndraw M a L b\n"
                                                 "## n\nmask m\ndraw M a\n## o\nmask n\ndraw M b\n");
    // n and m serve as masks; o has no paint at all.
    EXPECT_TRUE(prepared::prepare(all_stencils, all_stencils.base_points()).shapes.empty());
    auto canvas = make_canvas();
    render::render_with(canvas, all_stencils, all_stencils.base_points(), {}, {});
    EXPECT_TRUE(draws(canvas).empty());
}

TEST(Forms, PatternPaintsWithATileTable) {
    const vellum::Shapes shapes = document("# Points\na 10 20\nb 30 20\nc 10 50\n"
                                           "# Paths\n## tile\ndraw M a L b\n"
                                           "# Patterns\n## dots\ntile tile\nrepeat a b c\n"
                                           "# Paths\n## p\nfill dots\ndraw M a L b L c Z\n");
    vellum::NameMap<pictor::image::ImageId> tiles;
    // The table is keyed by the pattern's name, dots, and not by the path it takes as its tile.
    tiles.insert_or_assign("dots", pictor::image::ImageId{1, 4});
    // The palette is given addresses, so the document and tiles have to stay alive while it is
    // used.
    const render::Palette palette{&shapes.gradients, &shapes.patterns, &tiles, &render::NO_COLORS()};
    const auto points = shapes.base_points();
    auto paint = render::resolve_paint(*shapes.paths.back().fill, palette, {points, {}, {}}, 0.1f);
    ASSERT_TRUE(paint);
    const auto &image = std::get<pictor::paint::flavor::Image>(paint->kind.kind);
    // The three points after repeat are the origin and the ends of the two axes: b − a = (20, 0)
    // and c − a = (0, 30).
    EXPECT_EQ(image.origin, (pictor::paint::Point{10, 20}));
    EXPECT_EQ(image.x_axis, (pictor::paint::Point{20, 0}));
    EXPECT_EQ(image.y_axis, (pictor::paint::Point{0, 30}));
    EXPECT_EQ(image.tint, pictor::color::Color::white()); // the opacity does not apply
    // Parallel axes give no grid.
    EXPECT_FALSE(render::Grid::of({0, 1, 1}, points));
    // Index 7 is past the three points, which also gives no grid.
    EXPECT_FALSE(render::Grid::of({0, 1, 7}, points));
    // With the flat palette a pattern gives nothing.
    EXPECT_FALSE(
        render::resolve_paint(*shapes.paths.back().fill, render::Palette::flat(shapes), {points, {}, {}}, 1));
}

TEST(Forms, SlotPaintsWithAColourTable) {
    const vellum::Shapes shapes = document("# Points\na 0 0\n# Colors\nskin ff8800\nink 000000\n");
    const render::Palette palette{&shapes.gradients, &render::NO_PATTERNS(), &render::NO_TILES(),
                                  &shapes.colors};
    // Values go with slots by position: the first is for skin, the second for ink.
    const std::vector<tincture::Color> values{{1, 2, 3, 255}, {9, 9, 9, 100}};
    auto paint = render::resolve_paint(vellum::Paint::slot("ink"), palette, {{}, {}, values}, 0.5f);
    ASSERT_TRUE(paint);
    EXPECT_FLOAT_EQ(std::get<pictor::paint::flavor::Color>(paint->kind.kind).color.a, 100.0f / 255.0f * 0.5f);
    // With one value passed, ink at position 1 has none. The document's own 000000 is not used in
    // its place.
    EXPECT_FALSE(
        render::resolve_paint(vellum::Paint::slot("ink"), palette, {{}, {}, std::span(values).first(1)}, 1));
    EXPECT_FALSE(render::resolve_paint(vellum::Paint::slot("none"), palette, {{}, {}, values}, 1));
}

TEST(Forms, HostilePosesDrawWithoutFault) {
    const vellum::Shapes shapes = document(figure);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In turn: no points at all, a single NaN point, infinite and huge coordinates mixed with NaN,
    // and four points in one spot, which leaves every segment without length.
    const std::vector<std::vector<Vector>> poses{
        {}, {{nan, nan}}, {{inf, 0}, {0, -inf}, {1e30f, 1e30f}, {nan, 3}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    for (const auto &pose : poses) {
        prepared::Prepared form = prepared::prepare(shapes, pose);
        auto canvas = make_canvas();
        form.draw_at(canvas, pictor::geometry::Transform2D{nan, 0, 0, 1, 0, 0}, nan);
        // The NaN parameter becomes the value of w, so the stroke width is not a number either.
        render::render_with(canvas, shapes, pose, std::vector<float>{nan}, {});
        // A count of 1 means that each state saved while drawing was also restored, even for
        // shapes that could not be drawn.
        EXPECT_EQ(canvas.state_count(), 1u);
    }
}
