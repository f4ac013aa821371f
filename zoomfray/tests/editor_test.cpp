#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>
#include <utility>

#include <testkit/canvas.hpp>

#include <zoomfray/editor/layer_editor.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::editor::layer_editor::LayerEditor;
using zoomfray::world::GroundLayer;
using zoomfray::world::ground::GroundKind;
using Selection = LayerEditor::Selection;

std::vector<Vector> points_of(const GroundLayer &layer, std::size_t i) {
    return layer.objects.at(i).points;
}

TEST(LayerEditor, DrawingStartsATwoPointPolygonAndExtendsIt) {
    GroundLayer layer;
    LayerEditor editor;
    editor.select(layer, {10, 20}, true, 5.0f, 0);
    ASSERT_EQ(layer.objects.size(), 1u);
    EXPECT_EQ(layer.objects[0].options.kind, GroundKind::Solid);
    EXPECT_EQ(points_of(layer, 0), (std::vector<Vector>{{10, 20}, {10, 20}}));
    EXPECT_EQ(editor.selection, (Selection{0, 1}));
    // The next click goes on from the second point, even right beside an existing one.
    editor.select(layer, {11, 20}, true, 5.0f, 0);
    EXPECT_EQ(points_of(layer, 0), (std::vector<Vector>{{10, 20}, {10, 20}, {11, 20}}));
    EXPECT_EQ(editor.selection, (Selection{0, 2}));
    // Inserting goes right after the selected point.
    editor.selection = Selection{0, 0};
    editor.select(layer, {5, 5}, true, 5.0f, 0);
    EXPECT_EQ(points_of(layer, 0), (std::vector<Vector>{{10, 20}, {5, 5}, {10, 20}, {11, 20}}));
    EXPECT_EQ(editor.selection, (Selection{0, 1}));
}

TEST(LayerEditor, PickingTheNearestPointWithinReach) {
    GroundLayer layer;
    layer.objects.resize(2);
    layer.objects[0].points = {{0, 0}, {10, 0}};
    layer.objects[1].points = {{10, 0}, {30, 0}};
    LayerEditor editor;
    // Ties keep the first found in layer order.
    editor.select(layer, {10, 1}, true, 4.0f, 0);
    EXPECT_EQ(editor.selection, (Selection{0, 1}));
    editor.selection.reset();
    editor.select(layer, {28, 0}, true, 4.0f, 0);
    EXPECT_EQ(editor.selection, (Selection{1, 1}));
    // Nothing closer than the radius: a new Open polygon.
    editor.selection.reset();
    editor.select(layer, {100, 0}, false, 4.0f, 0);
    ASSERT_EQ(layer.objects.size(), 3u);
    EXPECT_EQ(layer.objects[2].options.kind, GroundKind::Open);
    EXPECT_EQ(editor.selection, (Selection{2, 1}));
}

TEST(LayerEditor, SnappingAtPowerFour) {
    GroundLayer layer;
    layer.objects.resize(1);
    layer.objects[0].points = {{0, 0}, {100, 0}};
    LayerEditor editor;
    editor.snap = true;
    editor.selection = Selection{0, 0};
    editor.select(layer, {7.9f, -8.1f}, true, 1.0f, 4);
    EXPECT_EQ(points_of(layer, 0)[1], (Vector{0, -16}));
    // The pick distance is 8 when snapping: (100, 7) snaps to (96, 0), 4 from the point.
    editor.selection.reset();
    editor.select(layer, {100, 7}, true, 1000.0f, 4);
    EXPECT_EQ(editor.selection, (Selection{0, 2}));
    editor.selection.reset();
    editor.select(layer, {60, 60}, true, 1000.0f, 4);
    EXPECT_EQ(layer.objects.size(), 2u);
    EXPECT_EQ(zoomfray::editor::layer_editor::snapped({-8.0f, 24.0f}, 4), (Vector{-16, 32}));
    EXPECT_EQ(zoomfray::editor::layer_editor::grid_power(16.0f), 0);
    EXPECT_EQ(zoomfray::editor::layer_editor::grid_power(64.0f), 2);
}

TEST(LayerEditor, DraggingRemovingAndUndoWhileDrawing) {
    GroundLayer layer;
    LayerEditor editor;
    editor.select(layer, {0, 0}, true, 1.0f, 0);
    editor.select(layer, {5, 0}, true, 1.0f, 0);
    editor.select(layer, {5, 5}, true, 1.0f, 0);
    editor.update(layer, {6, 7}, 16.0f);
    EXPECT_EQ(points_of(layer, 0).back(), (Vector{6, 7}));
    editor.snap = true;
    editor.update(layer, {6.4f, 7.6f}, 16.0f);
    EXPECT_EQ(points_of(layer, 0).back(), (Vector{6, 8}));
    // Undo removes points down to the first two, then stops.
    editor.try_undo(layer);
    editor.try_undo(layer);
    EXPECT_EQ(points_of(layer, 0).size(), 2u);
    EXPECT_EQ(editor.selection, (Selection{0, 1}));
    editor.try_undo(layer);
    EXPECT_EQ(points_of(layer, 0).size(), 2u);
    // Out-of-range selections do nothing; removing clears the selection either way.
    editor.selection = Selection{5, 0};
    editor.update(layer, {1, 1}, 16.0f);
    editor.try_undo(layer);
    editor.remove(layer);
    EXPECT_EQ(layer.objects.size(), 1u);
    EXPECT_FALSE(editor.selection);
    editor.selection = Selection{0, 1};
    editor.remove(layer);
    EXPECT_TRUE(layer.objects.empty());
    EXPECT_FALSE(editor.selection);
}

// The commands of the frame and the vertices the grid drew.
std::pair<std::size_t, std::size_t> grid_drawn(const LayerEditor &editor, float zoom, float scale) {
    auto canvas = testkit::recording_canvas();
    zoomfray::world::view::ViewTransform view;
    view.rotor = {scale, 0.0f};
    view.translation = {640, 360};
    editor.render(canvas, view, 1280, 720, zoom);
    const std::size_t commands = canvas.flush_to_output({1280, 720});
    const auto &frames = canvas.renderer().frames();
    return {commands, frames.empty() ? 0 : frames.back().vertices.size()};
}

TEST(LayerEditor, GridOnlyWhileSnapping) {
    LayerEditor editor;
    EXPECT_EQ(grid_drawn(editor, 16.0f, 16.0f).second, 0u);
    editor.snap = true;
    // Step 1 world unit at 16 pixels per unit over a 1468-pixel diagonal: 64 lines each way and side.
    const auto coarse = grid_drawn(editor, 16.0f, 16.0f);
    EXPECT_GT(coarse.second, 0u);
    // Step 4 at zoom 64: 22 lines on each side instead.
    const auto wide = grid_drawn(editor, 64.0f, 16.0f);
    EXPECT_LT(wide.second, coarse.second);
    EXPECT_NEAR(static_cast<double>(wide.second) / static_cast<double>(coarse.second), 22.0 / 64.0, 0.02);
    // A collapsed view draws nothing rather than dividing by zero.
    EXPECT_EQ(grid_drawn(editor, 16.0f, 0.0f).second, 0u);
}

// The grid drawn on the GPU: light grey lines 16 pixels apart, through the view's centre.
TEST(LayerEditor, GridPixels) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    LayerEditor editor;
    editor.snap = true;
    zoomfray::world::view::ViewTransform view;
    view.rotor = {16.0f, 0.0f};
    view.translation = {640, 360};
    const auto scene = [&](pictor::Canvas &canvas) { editor.render(canvas, view, 1280, 720, 16.0f); };
    auto pixels = harness->render(1280, 720, scene);
    ASSERT_TRUE(pixels) << pixels.error();
    if (const char *out = std::getenv("ZOOMFRAY_EDITOR_GRID_PNG")) {
        ASSERT_TRUE(harness->render_png(1280, 720, scene, out));
    }
    // World x = 0 lands on the pixel column 640, x = 1 on 656; between them nothing.
    const auto alpha = [&](int x, int y) {
        return pixels->at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).a;
    };
    EXPECT_GT(alpha(640, 100) + alpha(639, 100), 200);
    EXPECT_GT(alpha(656, 100) + alpha(655, 100), 200);
    EXPECT_EQ(alpha(648, 101), 0);
    EXPECT_GT(alpha(100, 360) + alpha(100, 359), 200);
}

} // namespace
