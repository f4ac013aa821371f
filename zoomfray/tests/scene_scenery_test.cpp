/*
 * Builds small curves, shapes and scenery lists by hand, draws them on a recording canvas and
 * checks geometry and colours read back from the recorded draws. Single shapes come first: paint,
 * tint, outline, culling, the retained path and the verbs. Sky, backdrops and decor follow, and
 * broken numbers end the run. An empty retained path after a draw serves as the sign that a shape
 * was skipped, so the culling tests depend on starting with a shape that has not been drawn
 * before.
 */
#include <gtest/gtest.h>
#include <limits>
#include <zoomfray/world/cull.hpp>
#include <zoomfray/world/scenery.hpp>

#include "scene_fixture.hpp"

using quadrel::vector::Vector;
using zoomfray::world::curve::Curve;
using zoomfray::world::scenery::Backdrop;
using zoomfray::world::scenery::Decor;
using zoomfray::world::scenery::Fill;
using zoomfray::world::scenery::Outline;
using zoomfray::world::scenery::Scenery;
using zoomfray::world::scenery::Shape;
using zoomfray::world::scenery::Tint;
using zoomfray::world::view::ViewTransform;
using namespace scene_test;

namespace {

// Needs at least one point, since the first is read unconditionally. The closing edge comes from
// the flag, so callers do not repeat the first point at the end.
Curve polygon(std::vector<Vector> points, bool closed = true) {
    Curve c;
    c.path.start = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The path is moved into line_to and the result stored back, so each turn extends
        // everything gathered so far.
        c.path = std::move(c.path).line_to(points[i]);
    }
    c.path.closed = closed;
    return c;
}

Curve rect(float x0, float y0, float x1, float y1) {
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Without an outline a visible shape records a single draw, which lets the tests below count draws
// as shapes and index them directly.
Shape solid(Curve curve, tincture::Color color) {
    return Shape(std::move(curve), Fill{Fill::Color{color}}, std::nullopt);
}

// A decor item whose alpha names it (depth tints behind the view keep alpha), so the order of
// draws can be read back.
Decor tagged(float layer, std::uint8_t tag) {
    return {layer, solid(rect(-10, -10, 10, 10), {0, 0, 0, tag})};
}

std::vector<int> tags_of(const pictor::Canvas &canvas) {
    std::vector<int> tags;
    for (const auto &d : draws(canvas)) {
        // The tag comes back as a float fraction of 255, so it is rounded: a 3 that returns as
        // 2.9999 would become 2 if merely truncated.
        tags.push_back(static_cast<int>(std::lround(solid_color(d)[3] * 255.0f)));
    }
    return tags;
}

// A unit rotor without a turn: shape point (x, y) lands on canvas pixel (640 + x, 360 + y), hence
// the 640 and 360 added in the checks.
const ViewTransform centre{{640, 360}, {1, 0}};

} // namespace

TEST(SceneryShape, CurveWithoutPiecesIsOnePointAndDrawsNothing) {
    Curve c;
    c.path.start = {5, 7};
    // Both a fill and an outline are given, so it is the lack of pieces, not of paint, that keeps
    // the canvas empty.
    const Shape shape(c, Fill{Fill::Color{{1, 2, 3, 255}}}, Outline{{0, 0, 0, 255}, 2});
    EXPECT_EQ(shape.points(), (std::vector<Vector>{{5, 7}}));
    EXPECT_EQ(shape.bounds(), (zoomfray::world::scenery::Extent{5, 7, 5, 7}));
    auto canvas = make_canvas();
    shape.draw(canvas, centre, Tint::neutral());
    EXPECT_TRUE(draws(canvas).empty());
    EXPECT_TRUE(shape.retained().empty());
}

// The number of a directed gradient counts quarter turns of the axis from c1 to c2: 0 runs down, 1
// left, 2 up, 3 right. It wraps at four, so 5 acts like 1. The plain gradient runs down like 0.
TEST(SceneryShape, GradientsSpanTheShapeAlongTheirAxis) {
    const tincture::Color c1{255, 0, 0, 255};
    const tincture::Color c2{0, 0, 255, 255};
    struct Case {
        Fill fill;
        // Only the coordinate along the axis matters. The sideways cases use y = 0, above the
        // shape's top at 10, because paint_at evaluates the paint and not the covered pixels.
        Vector first_at;  // where c1 lies, in shape units
        Vector second_at; // where c2 lies
    };
    // Spanning x from −20 to 30 and y from 10 to 50.
    const Case cases[] = {
        {Fill{Fill::Gradient{c1, c2}}, {-20, 10}, {30, 50}},
        {Fill{Fill::Gradient{c1, c2}}, {30, 10}, {-20, 50}}, // whatever the x
        {Fill{Fill::DirectedGradient{c1, c2, 0}}, {0, 10}, {0, 50}},
        {Fill{Fill::DirectedGradient{c1, c2, 1}}, {30, 0}, {-20, 0}},
        {Fill{Fill::DirectedGradient{c1, c2, 2}}, {0, 50}, {0, 10}},
        {Fill{Fill::DirectedGradient{c1, c2, 3}}, {-20, 0}, {30, 0}},
        {Fill{Fill::DirectedGradient{c1, c2, 5}}, {30, 0}, {-20, 0}},
    };
    for (const Case &c : cases) {
        const Shape shape(rect(-20, 10, 30, 50), c.fill, std::nullopt);
        auto canvas = make_canvas();
        shape.draw(canvas, centre, Tint::neutral());
        const auto d = draws(canvas);
        ASSERT_EQ(d.size(), 1u);
        expect_color(paint_at(d[0], 640 + c.first_at.x, 360 + c.first_at.y), rgba(255, 0, 0));
        expect_color(paint_at(d[0], 640 + c.second_at.x, 360 + c.second_at.y), rgba(0, 0, 255));
        // Halfway along the axis the two colours mix evenly.
        const Vector mid = (c.first_at + c.second_at) / 2.0f;
        expect_color(paint_at(d[0], 640 + mid.x, 360 + mid.y), {0.5f, 0, 0.5f, 1}, 1e-4f);
    }
}

TEST(SceneryShape, TintsOfFillAndOutline) {
    const Shape shape(rect(0, 0, 40, 40), Fill{Fill::Color{{200, 100, 50, 255}}},
                      Outline{{10, 20, 30, 128}, 3});
    struct Case {
        Tint tint;
        std::array<float, 4> fill;
        // The outline goes through the same tint as the fill. In the last case red is 145 −
        // 135/1.4 = 48.6, so 49, green 145 − 125/1.4 = 55.7, so 56, blue 160 − 130/1.4 = 67.1, so
        // 67, and alpha 128/2 = 64.
        std::array<float, 4> outline;
    };
    const tincture::Color sky{220, 200, 170, 255}; // haze (145, 145, 160)
    const Case cases[] = {
        {Tint::neutral(), rgba(200, 100, 50), rgba(10, 20, 30, 128)},
        {Tint::depth(0.0f, sky), rgba(200, 100, 50), rgba(10, 20, 30, 128)},
        // keep 1/1.4: 145 + 55/1.4 = 184.3; 145 − 45/1.4 = 112.9; 160 − 110/1.4 = 81.4; alpha 255/2 = 127.5 →
        // 127.
        {Tint::depth(-0.5f, sky), rgba(184, 113, 81, 127), rgba(49, 56, 67, 64)},
    };
    for (const Case &c : cases) {
        auto canvas = make_canvas();
        shape.draw(canvas, centre, c.tint);
        const auto d = draws(canvas);
        // The fill must be recorded before the stroke, so that the outline lies on top of it.
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].kind, Kind::Fill);
        expect_color(solid_color(d[0]), c.fill);
        EXPECT_EQ(d[1].kind, Kind::Stroke);
        expect_color(solid_color(d[1]), c.outline);
    }
}

TEST(SceneryShape, OutlineWidthFollowsTheTransformsAndStateIsRestored) {
    const Shape shape(rect(0, 0, 40, 40), std::nullopt, Outline{{10, 20, 30, 255}, 3});
    auto canvas = make_canvas();
    canvas.translate(100, 50);
    canvas.scale(2, 2);
    // Taken after the canvas was moved and scaled, so the later comparison shows that draw gives
    // back the caller's own transform and not just a default one.
    const pictor::State before = canvas.state();
    const std::size_t depth = canvas.state_count();
    shape.draw(canvas, ViewTransform{{10, 10}, {0, 1.5f}}, Tint::neutral());
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 1u);
    // Both the rotor's length and the canvas scale widen the stroke: 3 × 1.5 × 2 = 9 pixels, of
    // which 4.5 lie outside the edge in the box checks.
    EXPECT_FLOAT_EQ(stroke_width(d[0]), 3.0f * 1.5f * 2.0f);
    EXPECT_EQ(canvas.state(), before);
    EXPECT_EQ(canvas.state_count(), depth);
    // The rotor turns the square a quarter: shape x runs down, shape y runs left.
    const Box b = box_of(d[0].vertices);
    // Shape y = 40 becomes −60 under the rotor, so the edge is at 100 + 2 × (10 − 60) = 0 and the
    // stroke reaches −4.5. Likewise the bottom is 50 + 2 × 70 = 190, plus 4.5. The tolerance
    // leaves room for the fringe.
    EXPECT_NEAR(b.min_x, 100 + 2 * (10 - 60) - 4.5f, 1.5f);
    EXPECT_NEAR(b.max_y, 50 + 2 * (10 + 60) + 4.5f, 1.5f);
}

TEST(SceneryShape, VisibilityMarginOfTheOutline) {
    // Outline width 4 under a rotor of length 2 and an identity canvas transform: margin 6.
    const Outline outline{{0, 0, 0, 255}, 4};
    const ViewTransform view{{0, 0}, {2, 0}};
    struct Case {
        float right_edge; // the shape's largest x in canvas pixels
        bool drawn;
    };
    for (const Case c : {Case{-6.0f, true}, Case{-6.1f, false}, Case{-5.0f, true}}) {
        // Divides by the rotor's length to get back to shape units: a right edge at pixel −6 needs
        // x1 = −3. That edge sits exactly on the margin and still counts as visible, while −6.1
        // does not.
        const float x1 = c.right_edge / 2.0f;
        // A new shape for each case, because a path retained by an earlier visible draw would hide
        // a later cull.
        const Shape shape(rect(x1 - 10, 100, x1, 110), std::nullopt, outline);
        auto canvas = make_canvas();
        shape.draw(canvas, view, Tint::neutral());
        EXPECT_EQ(!shape.retained().empty(), c.drawn) << c.right_edge;
    }
    // Without an outline the margin is 2.
    const Shape plain = solid(rect(-10, 100, -2.5f, 110), {0, 0, 0, 255});
    // The right edge lands at −2.5 × 2 = −5, beyond the margin of 2, although an outlined shape
    // with the same edge is drawn above.
    auto canvas = make_canvas();
    plain.draw(canvas, view, Tint::neutral());
    EXPECT_TRUE(plain.retained().empty());
}

TEST(SceneryShape, PaneScissorCullsShapesOutsideThePane) {
    const Shape shape = solid(rect(900, 100, 1000, 200), {1, 2, 3, 255});
    auto canvas = make_canvas();
    // The culled draw has to come first, since the retained path would stay filled after a visible
    // one. The pane holds only while the callback runs, so the same call after it draws the shape.
    zoomfray::cull::within({0, 0, 640, 720}, [&] { shape.draw(canvas, ViewTransform{}, Tint::neutral()); });
    EXPECT_TRUE(shape.retained().empty());
    shape.draw(canvas, ViewTransform{}, Tint::neutral());
    EXPECT_FALSE(shape.retained().empty());
}

TEST(SceneryShape, CacheIsBuiltOnceAndNotCopied) {
    const Shape shape = solid(rect(0, 0, 30, 30), {1, 2, 3, 255});
    auto canvas = make_canvas();
    shape.draw(canvas, centre, Tint::neutral());
    ASSERT_FALSE(shape.retained().empty());
    const auto *first = shape.retained().path.get();
    // Only the view's position changes, and the same path object must serve both draws. Both are
    // still recorded; what is reused is the path, not the draw.
    shape.draw(canvas, {{700, 300}, {1, 0}}, Tint::neutral());
    EXPECT_EQ(shape.retained().path.get(), first);
    EXPECT_EQ(draws(canvas).size(), 2u);
    // A copy starts with an empty cache and leaves the source's cache in place, so it has to be
    // drawn before it retains a path of its own.
    const Shape copy = shape;
    EXPECT_TRUE(copy.retained().empty());
    EXPECT_FALSE(shape.retained().empty());
}

TEST(SceneryShape, PathFollowsThePointsAndTheClosedFlag) {
    const Shape open = solid(polygon({{0, 0}, {10, 0}, {10, 10}}, false), {1, 2, 3, 255});
    const Shape closed = solid(polygon({{0, 0}, {10, 0}, {10, 10}}, true), {1, 2, 3, 255});
    using pictor::path::Verb;
    const auto open_path = open.path();
    const auto closed_path = closed.path();
    const auto open_verbs = open_path.verbs();
    const auto closed_verbs = closed_path.verbs();
    // One verb for the start and one for each of the two lines; the closed path adds a Close as
    // its fourth.
    ASSERT_EQ(open_verbs.size(), 3u);
    ASSERT_EQ(closed_verbs.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<pictor::path::verb::Close>(closed_verbs[3]));
}

TEST(ScenerySky, FillsTheViewWithTheSkyWhateverTheTransform) {
    Scenery scenery;
    scenery.theme.sky_top = {10, 20, 30, 255};
    scenery.theme.sky_bottom = {200, 210, 220, 255};
    auto canvas = make_canvas();
    // If the sky obeyed this transform, its left edge would be at 300 and its right edge at 300 +
    // 3 × 1280 = 4140 instead of 0 and 1280.
    canvas.translate(300, 40);
    canvas.scale(3, 3);
    const pictor::State before = canvas.state();
    scenery.draw_sky(canvas, 1280, 720);
    EXPECT_EQ(canvas.state(), before);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 1u);
    const Box b = box_of(d[0].vertices);
    EXPECT_NEAR(b.min_x, 0, 0.51f);
    EXPECT_NEAR(b.min_y, 0, 0.51f);
    EXPECT_NEAR(b.max_x, 1280, 0.51f);
    EXPECT_NEAR(b.max_y, 720, 0.51f);
    // The colour depends on y alone, so the x values here and in the next check are arbitrary.
    expect_color(paint_at(d[0], 500, 0), rgba(10, 20, 30));
    expect_color(paint_at(d[0], 17, 720), rgba(200, 210, 220));
}

TEST(SceneryBackdrops, ParallaxByDepth) {
    struct Case {
        float depth;
        Box expected; // the square 0..10 under V = (100, 40, 2, 0)
    };
    // The rotor is scaled by (1 + depth)/2 and the position by depth times that. For depth 0.5 the
    // factor is 0.75: the size is 2 × 0.75 = 1.5, the corner (100 × 0.375, 40 × 0.375) = (37.5,
    // 15), and the far corner lies 15 further on. Depth 0 ignores the position and halves the
    // size.
    const Case cases[] = {
        {1.0f, {100, 40, 120, 60}},
        {0.0f, {0, 0, 10, 10}},
        {0.5f, {37.5f, 15, 52.5f, 30}},
    };
    for (const Case &c : cases) {
        Scenery scenery;
        scenery.back.push_back(Backdrop{c.depth, {solid(rect(0, 0, 10, 10), {1, 2, 3, 255})}});
        scenery.front.push_back(Backdrop{c.depth, {solid(rect(0, 0, 10, 10), {4, 5, 6, 255})}});
        for (const bool back : {true, false}) {
            auto canvas = make_canvas();
            // Unlike the sky, backdrops keep the caller's canvas transform, which is why 200 is
            // added to each expected edge.
            canvas.translate(200, 200);
            if (back) {
                scenery.draw_back(canvas, {{100, 40}, {2, 0}});
            } else {
                scenery.draw_front(canvas, {{100, 40}, {2, 0}});
            }
            const auto d = draws(canvas);
            ASSERT_EQ(d.size(), 1u);
            // Blue tells the lists apart, 3 for back and 6 for front, so drawing the wrong list
            // fails even though both hold the same square.
            EXPECT_NEAR(solid_color(d[0])[2] * 255.0f, back ? 3.0f : 6.0f, 1e-3f);
            const Box b = box_of(d[0].vertices);
            EXPECT_NEAR(b.min_x, 200 + c.expected.min_x, 0.51f) << c.depth;
            EXPECT_NEAR(b.min_y, 200 + c.expected.min_y, 0.51f) << c.depth;
            EXPECT_NEAR(b.max_x, 200 + c.expected.max_x, 0.51f) << c.depth;
            EXPECT_NEAR(b.max_y, 200 + c.expected.max_y, 0.51f) << c.depth;
        }
    }
}

// Backdrops are drawn as listed and not sorted by depth: 0.5 comes before 0.1 here. One without
// shapes adds nothing and does not stop those after it.
TEST(SceneryBackdrops, EmptyBackdropsAndListOrder) {
    Scenery scenery;
    scenery.back.push_back(Backdrop{0.3f, {}});
    scenery.back.push_back(Backdrop{0.5f, {tagged(0, 1).shape, tagged(0, 2).shape}});
    scenery.back.push_back(Backdrop{0.1f, {tagged(0, 3).shape}});
    auto canvas = make_canvas();
    scenery.draw_back(canvas, centre);
    EXPECT_EQ(tags_of(canvas), (std::vector<int>{1, 2, 3}));
}

TEST(SceneryDecor, OnALayerAndInTheGaps) {
    Scenery scenery;
    scenery.decor = {tagged(2.5f, 1), tagged(2.25f, 2), tagged(2.5f, 3), tagged(2.0f, 4),
                     tagged(3.0f, 5), tagged(2.0f, 6),  tagged(1.75f, 7)};
    // Shifts x by 10 pixels per layer, so a box reveals which position its transform was asked
    // for: 2.5 gives 665, and the square's left edge 655.
    const auto layer_transform = [](float p) { return ViewTransform{{640 + 10 * p, 360}, {1, 0}}; };

    auto on_layer = make_canvas();
    scenery.draw_decor(on_layer, centre, 2, 0.0f);
    // Only decor exactly on layer 2 is taken, in list order; 1.75 and 2.25 are left to the gaps.
    EXPECT_EQ(tags_of(on_layer), (std::vector<int>{4, 6}));

    auto gap = make_canvas();
    scenery.draw_gap(gap, 2.0f, layer_transform, 2.0f);
    // Farther first: both 2.5 items in list order, then the 2.25 item; neither 2 nor 3.
    EXPECT_EQ(tags_of(gap), (std::vector<int>{1, 3, 2}));
    // Each position at its own transform.
    const auto d = draws(gap);
    EXPECT_NEAR(box_of(d[0].vertices).min_x, 640 + 25 - 10, 0.51f);
    EXPECT_NEAR(box_of(d[2].vertices).min_x, 640 + 22.5f - 10, 0.51f);

    auto below = make_canvas();
    // The gap above layer 1 excludes its upper end: 1.75 is drawn, while the two items at 2 belong
    // to that layer.
    scenery.draw_gap(below, 1.0f, layer_transform, 1.0f);
    EXPECT_EQ(tags_of(below), (std::vector<int>{7}));
}

TEST(SceneryDecor, DepthTintRelativeToTheViewPosition) {
    Scenery scenery;
    scenery.theme.sky_bottom = {220, 200, 170, 255};
    // Black, so whatever colour shows up in the result comes from the haze alone.
    scenery.decor = {Decor{1.5f, solid(rect(-10, -10, 10, 10), {0, 0, 0, 255})}};
    auto canvas = make_canvas();
    // The view at layer 2: the decor at 1.5 lies half a layer in front, alpha halved.
    scenery.draw_gap(
        canvas, 1.0f, [](float) { return centre; }, 2.0f);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 1u);
    const auto expected = Tint::depth(-0.5f, scenery.theme.sky_bottom).apply({0, 0, 0, 255});
    expect_color(solid_color(d[0]), {expected.r, expected.g, expected.b, expected.a});
    // The expected colour above comes from Tint itself, so alpha is also checked against a plain
    // number: 255/2 = 127.5, cut to 127.
    EXPECT_NEAR(solid_color(d[0])[3], 127.0f / 255.0f, 1e-6f);
}

TEST(SceneryShape, HostileCurvesAndTransformsDrawWithoutFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Not-a-number and infinite points, huge spans, and two equal points that enclose nothing.
    const std::vector<std::vector<Vector>> outlines{{{0, 0}, {nan, 5}, {10, 10}},
                                                    {{inf, 0}, {0, -inf}, {3, 3}},
                                                    {{1e30f, 1e30f}, {-1e30f, 0}},
                                                    {{0, 0}, {0, 0}}};
    const std::vector<ViewTransform> views{
        {{0, 0}, {0, 0}}, {{nan, 0}, {1, 0}}, {{0, 0}, {inf, 0}}, {{640, 360}, {1e20f, 1e20f}}};
    for (const auto &outline : outlines) {
        // One shape meets all four views in turn, so whatever an earlier view left retained is met
        // by the next. The outline width is not a number either, and direction 201 lies far
        // outside 0 to 3.
        const Shape shape(polygon(outline), Fill{Fill::DirectedGradient{{1, 2, 3, 255}, {4, 5, 6, 255}, 201}},
                          Outline{{0, 0, 0, 255}, nan});
        for (const auto &view : views) {
            auto canvas = make_canvas();
            shape.draw(canvas, view, Tint::depth(nan, {1, 2, 3, 4}));
            // What gets drawn is left open. The draw must return with its saved states popped,
            // leaving the single state the canvas began with, or later drawing would inherit a
            // stray transform.
            EXPECT_EQ(canvas.state_count(), 1u);
        }
    }
}
