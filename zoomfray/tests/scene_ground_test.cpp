#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <zoomfray/world/ground_drawing.hpp>
#include <zoomfray/world/tint.hpp>
#include <zoomfray/world/world.hpp>

#include "scene_fixture.hpp"

using quadrel::vector::Vector;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::scenery::Theme;
using zoomfray::world::scenery::Tint;
using zoomfray::world::view::ViewTransform;
namespace ground = zoomfray::world::ground;
using namespace scene_test;

namespace {

const ground::UpFunction down_gravity = [](Vector) { return Vector{0.0f, -1.0f}; };

GroundObject object(GroundKind kind, std::vector<Vector> points) {
    GroundObject o;
    o.points = std::move(points);
    o.options.kind = kind;
    return o;
}

// A 100 × 40 body whose top edge is y = 0, clockwise on screen.
GroundObject box(float x = 0.0f, float y = 0.0f) {
    return object(GroundKind::Solid, {{x, y}, {x + 100, y}, {x + 100, y + 40}, {x, y + 40}});
}

// A theme whose six colours all differ, so every paint tells where it came from.
Theme distinct_theme() {
    Theme t;
    t.sky_bottom = {200, 180, 100, 255};
    t.surface = {250, 240, 10, 255};
    t.ground_top = {10, 200, 30, 255};
    t.ground_bottom = {90, 20, 160, 255};
    t.outline = {5, 6, 7, 200};
    return t;
}

} // namespace

TEST(GroundTint, HazeAndDepthRule) {
    // sky_bottom (200, 180, 100) gives the haze (135, 135, 125).
    EXPECT_EQ(zoomfray::world::scenery::haze_color({200, 180, 100, 255}),
              (tincture::Color{135, 135, 125, 255}));
    EXPECT_EQ(zoomfray::world::scenery::haze_color({255, 255, 255, 9}), (tincture::Color{162, 172, 202, 9}));
    struct Case {
        float d;
        tincture::Color in;
        std::array<int, 4> out;
    };
    // K = 1/1.8 at |d| = 1: 135 + (10 − 135)/1.8 = 65.56 → 66; 135 + 65/1.8 = 171.1 → 171;
    // 125 − 95/1.8 = 72.2 → 72; alpha 200·0.25 = 50.
    const Case cases[] = {
        {0.0f, {10, 200, 30, 200}, {10, 200, 30, 200}},
        {1.0f, {10, 200, 30, 200}, {66, 171, 72, 200}},
        {-1.0f, {10, 200, 30, 200}, {66, 171, 72, 50}},
        {-0.5f, {0, 0, 0, 255}, {39, 39, 36, 127}}, // 255·0.5 = 127.5 truncates; 135·(1 − 1/1.4) = 38.57
        {-1.0f, {0, 0, 0, 255}, {60, 60, 56, 63}},  // 63.75 truncates to 63
    };
    for (const Case &c : cases) {
        const Tint tint = Tint::depth(c.d, {200, 180, 100, 255});
        const auto got = tint.apply(c.in);
        EXPECT_EQ((std::array<int, 4>{int(std::lround(got.r * 255)), int(std::lround(got.g * 255)),
                                      int(std::lround(got.b * 255)), int(std::lround(got.a * 255))}),
                  c.out)
            << "d = " << c.d;
    }
    // A NaN depth gives no weight to anything sensible, but no undefined conversion either.
    const auto nan =
        Tint::depth(std::numeric_limits<float>::quiet_NaN(), {200, 180, 100, 255}).apply({1, 2, 3, 4});
    EXPECT_TRUE(nan.r >= 0.0f && nan.r <= 1.0f);
}

TEST(GroundTopFacing, HorizontalBoxHighlightsOnlyItsTopWhateverTheWinding) {
    const std::vector<Vector> clockwise{{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    const std::vector<Vector> counter{{0, 0}, {0, 40}, {100, 40}, {100, 0}};
    EXPECT_EQ(ground::top_facing_runs(clockwise, down_gravity),
              (std::vector<std::vector<Vector>>{{{0, 0}, {100, 0}}}));
    EXPECT_EQ(ground::top_facing_runs(counter, down_gravity),
              (std::vector<std::vector<Vector>>{{{100, 0}, {0, 0}}}));
    // Gravity pointing left makes the right side the top.
    const ground::UpFunction right = [](Vector) { return Vector{1.0f, 0.0f}; };
    EXPECT_EQ(ground::top_facing_runs(clockwise, right),
              (std::vector<std::vector<Vector>>{{{100, 0}, {100, 40}}}));
}

TEST(GroundTopFacing, SlopesWithinAboutSeventyTwoDegrees) {
    for (const float degrees : {0.0f, 45.0f, 70.0f, 72.0f, 73.0f, 80.0f}) {
        const float r = degrees * 3.14159265f / 180.0f;
        // A triangle whose top-left edge rises at the given angle from the horizontal.
        const Vector top{100.0f * std::cos(r), -100.0f * std::sin(r)};
        const std::vector<Vector> tri{{0, 0}, top, {top.x, 0}};
        const auto runs = ground::top_facing_runs(tri, down_gravity);
        const bool faces = !runs.empty() && runs.front().front() == Vector{0, 0};
        EXPECT_EQ(faces, degrees < 72.5f) << degrees;
    }
}

TEST(GroundTopFacing, RunsJoinSplitAndNeverWrap) {
    // Steps: two top edges, a vertical riser, another top edge.
    const std::vector<Vector> steps{{0, 0}, {50, 0}, {100, 0}, {100, -20}, {150, -20}, {150, 50}, {0, 50}};
    EXPECT_EQ(ground::top_facing_runs(steps, down_gravity),
              (std::vector<std::vector<Vector>>{{{0, 0}, {50, 0}, {100, 0}}, {{100, -20}, {150, -20}}}));
    // The closing edge and the first edge both face up: two runs, not one.
    const std::vector<Vector> wrap{{50, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}};
    EXPECT_EQ(ground::top_facing_runs(wrap, down_gravity),
              (std::vector<std::vector<Vector>>{{{50, 0}, {100, 0}}, {{0, 0}, {50, 0}}}));
    // Zero-length edges and NaN points face nowhere.
    EXPECT_TRUE(ground::top_facing_runs(std::vector<Vector>{{1, 1}}, down_gravity).empty());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(
        ground::top_facing_runs(std::vector<Vector>{{0, 0}, {nan, 0}, {10, 10}}, down_gravity).empty());
}

TEST(GroundDashes, PatternRunsAcrossVertices) {
    using ground::Segment;
    EXPECT_EQ(ground::dashed(std::vector<Vector>{{0, 0}, {20, 0}}, 6, 4),
              (std::vector<Segment>{{{0, 0}, {6, 0}}, {{10, 0}, {16, 0}}}));
    // A corner 3 units along splits the first dash.
    EXPECT_EQ(ground::dashed(std::vector<Vector>{{0, 0}, {3, 0}, {3, 17}}, 6, 4),
              (std::vector<Segment>{{{0, 0}, {3, 0}}, {{3, 0}, {3, 3}}, {{3, 7}, {3, 13}}}));
    // Zero-length segments are skipped; fewer than two points give nothing.
    EXPECT_EQ(ground::dashed(std::vector<Vector>{{0, 0}, {0, 0}, {8, 0}}, 6, 4),
              (std::vector<Segment>{{{0, 0}, {6, 0}}}));
    EXPECT_TRUE(ground::dashed(std::vector<Vector>{{0, 0}}, 6, 4).empty());
    // Dash lengths that cannot advance give nothing instead of looping.
    EXPECT_TRUE(ground::dashed(std::vector<Vector>{{0, 0}, {20, 0}}, 0, 0).empty());
    EXPECT_TRUE(ground::dashed(std::vector<Vector>{{0, 0}, {20, 0}}, -1, -1).empty());
}

TEST(GroundDashes, AbsurdLineLengthStaysBounded) {
    const auto dashes = ground::dashed(std::vector<Vector>{{0, 0}, {3e30f, 0}}, 6, 4);
    EXPECT_GT(dashes.size(), 1000u);
    EXPECT_EQ(dashes.size(), 8192u);
}

TEST(GroundViewport, EdgeOfTheWidenedRectangle) {
    const ViewTransform identity;
    // View 200 × 100 centred on the origin, margin 5: x from −105 to 105.
    EXPECT_TRUE(ground::touches_viewport(std::vector<Vector>{{105, 0}, {200, 0}}, identity, 5, 200, 100));
    EXPECT_FALSE(
        ground::touches_viewport(std::vector<Vector>{{105.001f, 0}, {200, 0}}, identity, 5, 200, 100));
    EXPECT_TRUE(ground::touches_viewport(std::vector<Vector>{{0, -55}}, identity, 5, 200, 100));
    EXPECT_FALSE(ground::touches_viewport(std::vector<Vector>{{0, -55.01f}}, identity, 5, 200, 100));
    EXPECT_FALSE(ground::touches_viewport(std::vector<Vector>{}, identity, 5, 200, 100));
    // A NaN coordinate does not widen the extent.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ground::touches_viewport(std::vector<Vector>{{nan, 0}, {300, 0}}, identity, 5, 200, 100));
    // The view transform maps first: rotor (2, 0) doubles, translation shifts.
    EXPECT_TRUE(ground::touches_viewport(std::vector<Vector>{{60, 0}}, {{-10, 0}, {2, 0}}, 0, 200, 100) ==
                false);
    EXPECT_TRUE(ground::touches_viewport(std::vector<Vector>{{55, 0}}, {{-10, 0}, {2, 0}}, 0, 200, 100));
}

TEST(GroundDrawing, DefaultThemeSolidOnTheViewedLayer) {
    auto canvas = make_canvas();
    canvas.translate(640, 360);
    ground::render(box(), canvas, ViewTransform{}, 0.0f, Theme{}, down_gravity);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].kind, Kind::Fill);
    EXPECT_EQ(d[0].fill_rule, pictor::FillRule::NonZero);
    expect_color(paint_at(d[0], 640, 360), rgba(120, 100, 70));
    expect_color(paint_at(d[0], 640, 400), rgba(120, 100, 70));
    EXPECT_EQ(d[1].kind, Kind::Stroke);
    expect_color(solid_color(d[1]), rgba(60, 40, 30));
    EXPECT_FLOAT_EQ(stroke_width(d[1]), 1.6f * 3.0f);
    EXPECT_EQ(d[2].kind, Kind::Stroke);
    expect_color(solid_color(d[2]), rgba(60, 40, 30));
    EXPECT_FLOAT_EQ(stroke_width(d[2]), 3.0f);
    // The surface line runs along the top edge alone, under the caller's transform.
    const Box surface = box_of(d[2].vertices);
    EXPECT_NEAR(surface.min_y, 360 - 2.0f, 0.01f);
    EXPECT_NEAR(surface.max_y, 360 + 2.0f, 0.01f);
    EXPECT_NEAR(surface.min_x, 640 - 2.0f, 0.3f);
    EXPECT_NEAR(surface.max_x, 740 + 2.0f, 0.3f);
}

TEST(GroundDrawing, DepthThinsHazesAndFades) {
    struct Case {
        float d;
        float v;
        int alpha;
    };
    const Theme theme = distinct_theme();
    for (const Case c : {Case{1.0f, 2.0f, 200}, Case{-1.0f, 2.0f, 50}, Case{3.0f, 1.5f, 200}}) {
        auto canvas = make_canvas();
        canvas.translate(640, 360);
        // Rotor (0, 2): a quarter turn at scale 2.
        const ViewTransform view{{0, 0}, {0.0f, 2.0f}};
        ground::render(object(GroundKind::Open, {{0, 0}, {50, 0}}), canvas, view, c.d, theme, down_gravity);
        const auto d = draws(canvas);
        ASSERT_EQ(d.size(), 2u);
        const Tint tint = Tint::depth(c.d, theme.sky_bottom);
        const auto outline = tint.apply(theme.outline);
        const auto surface = tint.apply(theme.surface);
        expect_color(solid_color(d[0]), {outline.r, outline.g, outline.b, outline.a});
        EXPECT_NEAR(outline.a * 255.0f, static_cast<float>(c.alpha), 1e-3f);
        expect_color(solid_color(d[1]), {surface.r, surface.g, surface.b, surface.a});
        EXPECT_FLOAT_EQ(stroke_width(d[0]), 1.2f * c.v * 2.0f) << c.d;
        EXPECT_FLOAT_EQ(stroke_width(d[1]), 0.5f * c.v * 2.0f) << c.d;
        // The quarter turn stands the line up: x stays at 640, y runs to 360 + 100.
        const Box b = box_of(d[1].vertices);
        EXPECT_NEAR(b.min_x + b.max_x, 2 * 640.0f, 0.01f);
        EXPECT_NEAR(b.max_y, 460.0f + 0.5f * stroke_width(d[1]) + 0.5f, 0.6f);
    }
}

TEST(GroundDrawing, TallBodyGradientStopsFiveHundredTwelveBelowItsTop) {
    auto canvas = make_canvas();
    const Theme theme = distinct_theme();
    canvas.translate(640, 0);
    ground::render(object(GroundKind::Solid, {{0, 100}, {200, 100}, {200, 1100}, {0, 1100}}), canvas,
                   ViewTransform{{0, -300}, {1, 0}}, 0.0f, theme, down_gravity);
    const auto d = draws(canvas);
    ASSERT_FALSE(d.empty());
    // World y 100 is canvas y −200; the bottom colour is reached at world y 612.
    expect_color(paint_at(d[0], 700, -200), rgba(10, 200, 30));
    expect_color(paint_at(d[0], 700, 56), rgba(50, 110, 95), 0.01f);
    expect_color(paint_at(d[0], 700, 312), rgba(90, 20, 160));
    expect_color(paint_at(d[0], 700, 700), rgba(90, 20, 160));
}

TEST(GroundDrawing, FlipLineIsDashedOnItsOutline) {
    auto canvas = make_canvas();
    canvas.translate(640, 360);
    ground::render(object(GroundKind::Flip, {{0, 0}, {20, 0}}), canvas, ViewTransform{}, 0.0f, Theme{},
                   down_gravity);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FLOAT_EQ(stroke_width(d[0]), 3.6f);
    EXPECT_FLOAT_EQ(stroke_width(d[1]), 1.5f);
    // The dashes cover 0..6 and 10..16: nothing of the stroke lies between 7 and 9 or past 17.
    for (const auto &v : d[1].vertices) {
        EXPECT_FALSE(v.x > 647.5f && v.x < 648.5f) << v.x;
        EXPECT_LT(v.x, 640 + 16 + 1.5f);
    }
}

// Open and flip lines differ only by their surface line, whole or dashed, so it must show on the
// outline: under the default theme, whose surface colour is its outline colour, it is drawn halfway
// to white; a theme of distinct colours keeps its own surface colour.
TEST(GroundDrawing, OpenAndFlipSurfaceLinesStandOutFromTheirOutline) {
    struct Case {
        GroundKind kind;
        Theme theme;
        std::array<float, 4> core;
    };
    const Theme distinct = distinct_theme();
    const auto own = rgba(distinct.surface.r, distinct.surface.g, distinct.surface.b);
    for (const Case &c : {Case{GroundKind::Open, Theme{}, rgba(158, 148, 143)},
                          Case{GroundKind::Flip, Theme{}, rgba(158, 148, 143)},
                          Case{GroundKind::Open, distinct, own}, Case{GroundKind::Flip, distinct, own}}) {
        auto canvas = make_canvas();
        canvas.translate(640, 360);
        ground::render(object(c.kind, {{0, 0}, {40, 0}}), canvas, ViewTransform{}, 0.0f, c.theme,
                       down_gravity);
        const auto d = draws(canvas);
        ASSERT_EQ(d.size(), 2u);
        const auto &o = c.theme.outline;
        expect_color(solid_color(d[0]), rgba(o.r, o.g, o.b, o.a));
        expect_color(solid_color(d[1]), c.core);
    }
}

TEST(GroundDrawing, LayerDrawsSolidsFirstThenLines) {
    GroundLayer layer;
    layer.objects.push_back(object(GroundKind::Flip, {{0, -10}, {100, -10}}));
    layer.objects.push_back(box());
    layer.objects.push_back(object(GroundKind::Open, {{0, -20}, {100, -20}}));
    auto canvas = make_canvas();
    canvas.translate(640, 360);
    zoomfray::world::layer::render(layer, canvas, ViewTransform{}, 0.0f, Theme{}, down_gravity);
    const auto d = draws(canvas);
    ASSERT_EQ(d.size(), 3u + 2u + 2u);
    EXPECT_EQ(d[0].kind, Kind::Fill);                           // the body
    EXPECT_NEAR(box_of(d[3].vertices).min_y, 350 - 1.8f, 0.6f); // then the flip line at y −10
    EXPECT_NEAR(box_of(d[5].vertices).min_y, 340 - 1.8f, 0.6f); // then the open line at y −20
}

TEST(GroundDrawing, ObjectsOutsideTheViewAndEmptyObjectsDrawNothing) {
    auto canvas = make_canvas();
    canvas.translate(640, 360);
    // v = 3, margin 4.8: the view ends at x = 640 + 4.8.
    ground::render(object(GroundKind::Open, {{644.9f, 0}, {700, 0}}), canvas, ViewTransform{}, 0.0f, Theme{},
                   down_gravity);
    ground::render(object(GroundKind::Open, {}), canvas, ViewTransform{}, 0.0f, Theme{}, down_gravity);
    EXPECT_TRUE(draws(canvas).empty());
    ground::render(object(GroundKind::Open, {{644.7f, 0}, {700, 0}}), canvas, ViewTransform{}, 0.0f, Theme{},
                   down_gravity);
    EXPECT_EQ(draws(canvas).size(), 2u);
}

TEST(GroundDrawing, WorldUpFollowsGravityOrTheStoredDirection) {
    zoomfray::world::World world;
    world.gravity_direction = {3.0f, 4.0f};
    world.gravity_strength = 2.0f;
    const auto up = ground::world_up(world);
    const Vector u = up({0, 0});
    EXPECT_NEAR(u.x, -0.6f, 1e-6f);
    EXPECT_NEAR(u.y, -0.8f, 1e-6f);
    world.gravity_strength = 0.0f;
    EXPECT_EQ(up({0, 0}), (Vector{-3.0f, -4.0f}));
}

TEST(GroundDrawing, HostilePointsDrawWithoutFault) {
    // Deterministic mix of ordinary, huge, infinite and NaN coordinates: drawing must stay bounded.
    const float specials[] = {0.0f,
                              -0.0f,
                              1e30f,
                              -1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              5.0f,
                              -7.5f,
                              3e5f};
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const GroundKind kinds[] = {GroundKind::Solid, GroundKind::Open, GroundKind::Flip};
    for (int round = 0; round < 24; ++round) {
        GroundLayer layer;
        for (int o = 0; o < 3; ++o) {
            std::vector<Vector> points;
            const std::uint32_t count = next() % 7;
            for (std::uint32_t i = 0; i < count; ++i) {
                points.push_back({specials[next() % 10], specials[next() % 10]});
            }
            layer.objects.push_back(object(kinds[next() % 3], std::move(points)));
        }
        auto canvas = make_canvas();
        canvas.translate(640, 360);
        const float depth = specials[next() % 10] / 1e5f;
        zoomfray::world::layer::render(layer, canvas, ViewTransform{{0, 0}, {1, 0}}, depth, distinct_theme(),
                                       down_gravity);
        EXPECT_EQ(canvas.state_count(), 1u);
    }
}
