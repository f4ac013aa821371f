// Pixels of a rendered test world on the headless GPU: sky, ground, haze of a layer behind and a
// fighter standing at the spawn.
#include <gtest/gtest.h>
#include <pictor_forms/prepared.hpp>
#include <testkit/canvas.hpp>
#include <testkit/paths.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/scene/still.hpp>
#include <zoomfray/world/tint.hpp>
#include <zoomfray/world/world.hpp>

using quadrel::vector::Vector;
using testkit::Pixels;
using zoomfray::world::GroundObject;
using zoomfray::world::World;

namespace {

GroundObject body(float x0, float y0, float x1, float y1) {
    GroundObject o;
    o.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    o.options.kind = zoomfray::world::ground::GroundKind::Solid;
    return o;
}

// Layer 0: a wide body below y = 0; layer 1 (behind): a tall body on the left.
World test_world() {
    World world;
    world.scenery.theme.sky_top = {20, 40, 120, 255};
    world.scenery.theme.sky_bottom = {220, 180, 140, 255};
    world.scenery.theme.ground_top = {90, 160, 60, 255};
    world.scenery.theme.ground_bottom = {90, 160, 60, 255};
    world.layers.assign(2, {});
    world.layers[0].objects.push_back(body(-400, 0, 400, 300));
    world.layers[1].objects.push_back(body(-2000, -2000, -500, 2000));
    world.markers.spawn = zoomfray::world::markers::Marker{{0, 0}, 0};
    return world;
}

void expect_near(Pixels::Rgba actual, Pixels::Rgba expected, int tolerance, const char *what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

Pixels::Rgba bytes_of(pictor::color::Color c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255)),
            int(std::lround(c.a * 255))};
}

} // namespace

TEST(SceneRender, TestWorldPixels) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    const World world = test_world();
    auto shapes = vellum::Shapes::load(testkit::source_dir() / "tools/scene-render/fixtures/figure.shapes",
                                       vellum::imports::read_source);
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    pictor_forms::prepared::Prepared fighter =
        pictor_forms::prepared::prepare(*shapes, shapes->base_points());

    // The view centred 100 units above the spawn: the ground's top edge lies at canvas y 460.
    const zoomfray::scene::Still still{{0, -100}, 1.0f, 0.0f};
    auto pixels = harness->render(1280, 720, [&](pictor::Canvas &canvas) {
        zoomfray::scene::draw_still(canvas, world, still,
                                    [&](std::size_t layer, const zoomfray::world::view::ViewTransform &view) {
                                        if (layer == 0) {
                                            const Vector at = view.apply({0, 0});
                                            fighter.draw_at(canvas, {1, 0, 0, 1, at.x, at.y}, 1.0f);
                                        }
                                    });
    });
    ASSERT_TRUE(pixels) << pixels.error();

    // The sky: its top colour on the first row, its bottom colour on the last, where nothing covers it.
    expect_near(pixels->at(1200, 0), {20, 40, 120, 255}, 2, "sky top");
    expect_near(pixels->at(1200, 719), {220, 180, 140, 255}, 2, "sky bottom");
    // Solid ground interior of the viewed layer, exactly the theme's colour.
    expect_near(pixels->at(640, 600), {90, 160, 60, 255}, 1, "ground");
    // The layer behind: hazed toward (145, 135, 145) keeping 1/1.8 of its own colour:
    // 145 − 55/1.8 = 114.4, 135 + 25/1.8 = 148.9, 145 − 85/1.8 = 97.8.
    const auto hazed = zoomfray::world::scenery::Tint::depth(1.0f, world.scenery.theme.sky_bottom)
                           .apply(world.scenery.theme.ground_top);
    expect_near(pixels->at(40, 400), bytes_of(hazed), 1, "haze");
    EXPECT_EQ(bytes_of(hazed), (Pixels::Rgba{114, 149, 98, 255}));
    // The fighter stands on the ground: its suit above the spawn, sky beside it.
    const auto suit = pixels->at(640, 460 - 40);
    EXPECT_LT(suit.r, 80);
    EXPECT_GT(suit.b, 90);
    const auto beside = pixels->at(700, 460 - 40);
    EXPECT_GT(beside.r, 100);
    // Its head, filled in skin colour.
    expect_near(pixels->at(640, 460 - 76), {240, 200, 160, 255}, 2, "head");
}
