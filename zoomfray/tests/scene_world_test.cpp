// The world scene under a camera on the recording renderer: layer views, backdrops, decor tints and
// the characters on their layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/world/world.hpp>

#include "box_figure_fixture.hpp"
#include "scene_fixture.hpp"

namespace {

using quadrel::vector::Vector;
using scene_test::box_of;
using scene_test::draws;
using zoomfray::camera::Camera;
using zoomfray::character::Character;
using zoomfray::world::World;
using zoomfray::world::curve::Curve;
using zoomfray::world::scenery::Backdrop;
using zoomfray::world::scenery::Decor;
using zoomfray::world::scenery::Fill;
using zoomfray::world::scenery::Shape;

constexpr float s = 720.0f;

// A 20 × 20 square about the origin, filled in one colour, no outline: one fill per draw.
Shape square(tincture::Color color) {
    Curve c;
    c.path.start = {-10, -10};
    for (const Vector p : {Vector{10, -10}, Vector{10, 10}, Vector{-10, 10}}) {
        c.path = std::move(c.path).line_to(p);
    }
    c.path.closed = true;
    return Shape(std::move(c), Fill{Fill::Color{color}}, std::nullopt);
}

// Shows 300 world units across the shorter side, looking at (40, -20), turned a little.
Camera camera_at(float layer = 0.0f) {
    Camera c;
    c.rotor = {std::cos(0.1f) / 300.0f, std::sin(0.1f) / 300.0f};
    c.translation = {-(c.rotor.s * 40.0f + c.rotor.b * 20.0f), -(c.rotor.b * 40.0f - c.rotor.s * 20.0f)};
    c.layer = layer;
    c.perspective = 0.5f;
    return c;
}

World layers(std::size_t count) {
    World w;
    w.layers.assign(count, {});
    return w;
}

// The centre and the half width of what one fill covered, fringe included.
struct Placed {
    Vector centre;
    float half = 0.0f;
};

// The window centre, where the canvas origin is put as the frame does.
constexpr Vector middle{640, 360};

// About the window centre.
Placed placed(const scene_test::Draw &d) {
    const auto b = box_of(d.vertices);
    return {Vector{(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2} - middle, (b.max_y - b.min_y) / 2};
}

pictor::Canvas &centred(pictor::Canvas &canvas) {
    canvas.translate(middle.x, middle.y);
    return canvas;
}

std::vector<scene_test::Draw> drawn(const World &world, const Camera &camera,
                                    zoomfray::scene::CharacterGroups groups = {}) {
    auto canvas = scene_test::make_canvas();
    const auto view = zoomfray::scene::draw_world(centred(canvas), world, camera, s, groups, false);
    EXPECT_EQ(view.position, camera.translation * s);
    EXPECT_EQ(view.rotor, camera.rotor * s);
    EXPECT_EQ(canvas.state_count(), 1u);
    return draws(canvas);
}

TEST(WorldScene, EachLayerIsDrawnAtItsDepthFromTheViewedOne) {
    // Decor squares on three layers; the camera views layer 1.
    World world = layers(3);
    for (float layer : {0.0f, 1.0f, 2.0f}) {
        world.scenery.decor.push_back({layer, square({200, 100, 50, 255})});
    }
    const Camera camera = camera_at(1.0f);
    const auto list = drawn(world, camera);
    ASSERT_EQ(list.size(), 3u); // back to front: layer 2, 1, 0
    const Vector focus{40, -20};
    // Where the camera's focus lands at each depth: the origin for the viewed layer.
    const float zoom = s / 300.0f;
    struct Case {
        std::size_t draw;
        float factor; // of the viewed layer's size
        float lift;   // pixels up
    };
    for (const Case c :
         {Case{1, 1.0f, 0.0f}, Case{0, std::sqrt(0.5f), 0.035f * s}, Case{2, std::sqrt(2.0f), 0.0f}}) {
        SCOPED_TRACE(c.draw);
        const Placed p = placed(list[c.draw]);
        // The square's centre is the world origin: 44.7 units from the focus, through the turned view.
        const Vector d = Vector{0, 0} - focus;
        const Vector expected{(std::cos(0.1f) * d.x - std::sin(0.1f) * d.y) * zoom * c.factor,
                              (std::sin(0.1f) * d.x + std::cos(0.1f) * d.y) * zoom * c.factor - c.lift};
        EXPECT_NEAR(p.centre.x, expected.x, 0.05f);
        EXPECT_NEAR(p.centre.y, expected.y, 0.05f);
        // A turned square of side 20 spans 20 (cos 0.1 + sin 0.1) high, plus the fringe.
        EXPECT_NEAR(p.half, 10.0f * (std::cos(0.1f) + std::sin(0.1f)) * zoom * c.factor, 1.0f);
    }
}

TEST(WorldScene, OneLayerViewedAtZeroIsTheCameraTimesTheViewScale) {
    World world = layers(1);
    world.scenery.decor.push_back({0.0f, square({10, 20, 30, 255})});
    const Camera camera = camera_at();
    const auto list = drawn(world, camera);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(placed(list[0]).centre.x, s * camera.translation.x, 0.05f);
    EXPECT_NEAR(placed(list[0]).centre.y, s * camera.translation.y, 0.05f);
    // Untinted on the viewed layer.
    scene_test::expect_color(scene_test::solid_color(list[0]), scene_test::rgba(10, 20, 30));
}

TEST(WorldScene, DecorInFrontFadesToAQuarterAndKeepsLessOfItsColour) {
    World world = layers(2);
    world.scenery.theme.sky_bottom = {220, 200, 170, 255};
    world.scenery.decor.push_back({0.0f, square({200, 100, 50, 255})});
    const auto list = drawn(world, camera_at(1.0f));
    ASSERT_EQ(list.size(), 1u);
    // Toward (220/2 + 35, 200/2 + 45, 170/2 + 75) = (145, 145, 160), keeping 1/1.8 of the own colour.
    const float keep = 1.0f / 1.8f;
    auto mixed = [&](float own, float toward) { return std::round(toward + (own - toward) * keep) / 255.0f; };
    const auto c = scene_test::solid_color(list[0]);
    EXPECT_NEAR(c[0], mixed(200, 145), 1e-5f);
    EXPECT_NEAR(c[1], mixed(100, 145), 1e-5f);
    EXPECT_NEAR(c[2], mixed(50, 160), 1e-5f);
    EXPECT_NEAR(c[3], std::floor(255.0f * 0.25f) / 255.0f, 1e-5f);
}

TEST(WorldScene, BackdropsOfDepthZeroStayPutAtHalfSizeAndFrontOnesDrawLast) {
    World world = layers(1);
    world.scenery.back.push_back(Backdrop{0.0f, {square({1, 2, 3, 255})}});
    world.scenery.front.push_back(Backdrop{1.0f, {square({4, 5, 6, 255})}});
    world.scenery.decor.push_back({0.0f, square({7, 8, 9, 255})});
    Camera camera = camera_at(1.0f);
    const auto first = drawn(world, camera);
    camera.translation = camera.translation + Vector{0.3f, -0.2f};
    const auto moved = drawn(world, camera);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(scene_test::solid_color(first[0])[0], 1.0f / 255.0f);
    EXPECT_EQ(scene_test::solid_color(first[2])[0], 4.0f / 255.0f);
    // Depth 0: fixed at the origin, half the depth base 2^(L k) s |rotor|.
    const float base = std::exp2(0.5f) * s / 300.0f;
    EXPECT_NEAR(placed(first[0]).centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(placed(moved[0]).centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(placed(first[0]).half, 10.0f * (std::cos(0.1f) + std::sin(0.1f)) * base / 2.0f, 1.0f);
    // Depth 1: follows the depth base.
    EXPECT_NEAR(placed(first[2]).centre.x, camera_at(1.0f).translation.x * std::exp2(0.5f) * s, 0.05f);
    EXPECT_NEAR(placed(moved[2]).centre.x, camera.translation.x * std::exp2(0.5f) * s, 0.05f);
}

TEST(WorldScene, CharactersDrawOnTheirLayerAtTheirSwitchingDepth) {
    const World world = layers(2);
    const Camera camera = camera_at();
    std::vector<Character> group{box_figure::character({0, 0}, 1),
                                 box_figure::character({30, 0}, 7)}; // the second one's layer is past the layers
    group[0].layer_shift = zoomfray::character::LayerShift{0.0f, 0.15f};
    const std::span<const Character> one(group);
    const auto list = drawn(world, camera, std::span(&one, 1));
    // Half way through the switch from 0 to 1: exactly as drawn on the view of layer position 0.5.
    auto alone = scene_test::make_canvas();
    group[0].render_with_ghosts(world, centred(alone), zoomfray::scene::layer_view(camera, s, 0.5f), false,
                                6);
    const auto expected = draws(alone);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list[i].vertices.size(), expected[i].vertices.size());
        for (std::size_t v = 0; v < list[i].vertices.size(); ++v) {
            EXPECT_EQ(list[i].vertices[v].x, expected[i].vertices[v].x);
            EXPECT_EQ(list[i].vertices[v].y, expected[i].vertices[v].y);
        }
    }
    // Once the switch is over it stands on layer 1's view, smaller and higher.
    group[0].layer_shift->elapsed = 1.0f;
    const auto done = drawn(world, camera, std::span(&one, 1));
    ASSERT_FALSE(done.empty());
    EXPECT_LT(placed(done.back()).half, placed(list.back()).half);
}

TEST(WorldScene, MarkersProjectThroughTheViewOfTheirLayerByte) {
    const Camera camera = camera_at();
    // On the viewed layer, and on a layer byte no world has: both through their layer view.
    for (const std::uint8_t layer : {std::uint8_t{0}, std::uint8_t{200}}) {
        const zoomfray::world::markers::Marker marker{{70, -5}, layer};
        const auto view = zoomfray::scene::layer_view(camera, s, static_cast<float>(layer));
        const auto placed = zoomfray::scene::screen_position(camera, s, marker);
        EXPECT_EQ(placed.position, view.apply(marker.position));
        EXPECT_NEAR(placed.zoom, s / 300.0f * std::exp2(-0.5f * layer), 1e-4f * s / 300.0f);
    }
}

TEST(WorldScene, TheSkyClearsTheTargetWhiteFirst) {
    auto canvas = scene_test::make_canvas(64, 32);
    canvas.translate(5, 5);
    zoomfray::scene::draw_sky(canvas, World{}, {64, 32});
    // The clear comes first (after the target is chosen), over the whole target whatever the transform.
    const auto &commands = canvas.commands();
    const auto clear = std::find_if(commands.begin(), commands.end(), [](const auto &c) {
        return std::holds_alternative<pictor::renderer::kind::ClearRect>(c.kind);
    });
    ASSERT_NE(clear, commands.end());
    EXPECT_EQ(std::get<pictor::renderer::kind::ClearRect>(clear->kind).color, pictor::color::Color::white());
    ASSERT_TRUE(clear->triangles_range);
    const auto quad = std::span(canvas.vertices()).subspan(clear->triangles_range->first, 6);
    EXPECT_EQ(box_of(quad).min_x, 0.0f);
    EXPECT_EQ(box_of(quad).max_x, 64.0f);
    EXPECT_EQ(box_of(quad).max_y, 32.0f);
    EXPECT_EQ(clear + 2, commands.end()); // then the sky
    const auto sky = draws(canvas);
    ASSERT_EQ(sky.size(), 1u);
    // The window, whatever the transform (and its fringe).
    EXPECT_NEAR(box_of(sky[0].vertices).min_x, 0.0f, 0.5f);
    EXPECT_NEAR(box_of(sky[0].vertices).max_x, 64.0f, 0.5f);
    EXPECT_EQ(canvas.state_count(), 1u);
}

} // namespace
