// Loading and storing a world file of about 50 KB.
#include <benchmark/benchmark.h>
#include <cmath>
#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <zoomfray/scene/still.hpp>
#include <zoomfray/world/world.hpp>

namespace {

using isobath::path::PathSegment;
using quadrel::vector::Vector;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
using zoomfray::world::scenery::Fill;
using zoomfray::world::scenery::Outline;
using zoomfray::world::scenery::Shape;

// A hill-like outline: six short segments and one curved top.
Shape scenery_shape(float x, float y) {
    zoomfray::world::curve::Curve curve;
    curve.path.start = {x, y};
    for (int i = 1; i <= 6; ++i) {
        // The heights cycle through y - 4, y - 8 and y, so the last line ends at (x + 60, y),
        // where the curve takes over.
        curve.path.segments.emplace_back(
            PathSegment::Line{{x + 10.0f * static_cast<float>(i), y - 4.0f * static_cast<float>(i % 3)}});
    }
    curve.path.segments.emplace_back(PathSegment::Cubic{{x + 70, y - 40}, {x + 30, y - 60}, {x, y - 20}});
    curve.path.closed = true;
    return Shape(curve, Fill{Fill::Gradient{{90, 120, 90, 255}, {40, 70, 50, 255}}},
                 Outline{{20, 30, 20, 255}, 2});
}

World generated_level() {
    World world;
    // Drops any layers a default World holds, so the level has exactly the three added below.
    world.layers.clear();
    for (int l = 0; l < 3; ++l) {
        GroundLayer layer;
        // 3 × 44 × 40 gives 5,280 ground points; changing these counts changes the file_bytes that
        // the store and load benchmarks report.
        for (int o = 0; o < 44; ++o) {
            GroundObject object;
            object.options.kind =
                o % 3 == 0 ? GroundKind::Solid : (o % 3 == 1 ? GroundKind::Open : GroundKind::Flip);
            for (int p = 0; p < 40; ++p) {
                const float t = static_cast<float>(p);
                // An object spans 39 × 10 = 390 units and the next starts 400 further on, leaving
                // a gap of 10. The wave stays within 50 of its layer's height and the layers lie
                // 200 apart, so they do not cross.
                object.points.push_back({static_cast<float>(o) * 400.0f + t * 10.0f,
                                         50.0f * std::sin(t * 0.3f) + static_cast<float>(l) * 200.0f});
            }
            layer.objects.push_back(std::move(object));
        }
        world.layers.push_back(std::move(layer));
    }
    auto &markers = world.markers;
    markers.spawn = Marker{{0, -50}, 0};
    markers.goal = Marker{{15000, -50}, 0};
    markers.par_times = {{40, 55, 80}};
    for (int i = 0; i < 30; ++i) {
        markers.checkpoints.push_back({{static_cast<float>(i) * 500.0f, -40.0f}, 0});
        // The first value runs through 0 to 5 in turn, so the thirty enemies hold five of each.
        markers.enemies.push_back(
            {static_cast<std::uint8_t>(i % 6), {{static_cast<float>(i) * 480.0f, -30.0f}, 0}});
    }
    zoomfray::world::scenery::Backdrop back{0.4f, {}};
    for (int i = 0; i < 20; ++i) {
        back.shapes.push_back(scenery_shape(static_cast<float>(i) * 800.0f, 300));
    }
    world.scenery.back.push_back(std::move(back));
    for (int i = 0; i < 40; ++i) {
        // The first value cycles through 0, 1.5, 2, 0.5, 1 and 2.5, so the decor is not added in
        // ascending order of it.
        world.scenery.decor.push_back({static_cast<float>(i % 3) + (i % 2 ? 0.5f : 0.0f),
                                       scenery_shape(static_cast<float>(i) * 380.0f, 0)});
    }
    world.gravity_sources.push_back({{7000, -2000}, 100, 300, 900});
    return world;
}

void StoreWorld(benchmark::State &state) {
    const World world = generated_level();
    for (auto _ : state) {
        auto bytes = world.store();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Stores once more after the timed loop just to read the size.
    state.counters["file_bytes"] = static_cast<double>(world.store().size());
}
BENCHMARK(StoreWorld)->Unit(benchmark::kMicrosecond);

void LoadWorld(benchmark::State &state) {
    // The level is generated and stored once, outside the timing, and is built the same way as the
    // one in StoreWorld, so the two results can be set side by side.
    const auto bytes = generated_level().store();
    for (auto _ : state) {
        auto world = World::load(bytes);
        benchmark::DoNotOptimize(world);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(LoadWorld)->Unit(benchmark::kMicrosecond);

// The ground of three layers and the sky, backdrops and decor of the generated level, one frame
// per iteration while the view pans a pixel a frame; flushed into a renderer that drops the frame.
void DrawLevelGroundAndScenery(benchmark::State &state) {
    const World world = generated_level();
    pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer> canvas{
        pictor::renderer::discarding::DiscardingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    int frame = 0;
    for (auto _ : state) {
        // x runs from 2000 to 3999 and then jumps back, so however many iterations run, the view
        // stays over the generated ground, which reaches x = 43 × 400 + 390 = 17,590.
        const zoomfray::scene::Still still{{2000.0f + static_cast<float>(frame++ % 2000), 0.0f}, 1.0f, 0.0f};
        zoomfray::scene::draw_still(canvas, world, still);
        // Flushing inside the loop finishes each frame before the next one is drawn, and its cost
        // is part of the measured time.
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
}
BENCHMARK(DrawLevelGroundAndScenery)->Unit(benchmark::kMicrosecond);

} // namespace
