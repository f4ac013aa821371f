// The reference frame: 2,000 filled concave paths of 20–60 points and 500 strokes at 1280×720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <pictor/renderer/discarding.hpp>
#include <pictor/renderer/recording.hpp>

#include <testkit/reference_scene.hpp>
#include <testkit/seeded.hpp>

namespace {

using pictor::path::Path;

// A small seeded mixer so that every run draws the same frame.

using Mixer = testkit::SplitMix;
using Scene = testkit::ReferenceScene;

Scene make_scene() {
    return testkit::reference_scene();
}

struct Style {
    bool gradients = false;
    bool dashes = false;
};

// Fills and strokes every path through the canvas and flushes the frame.
void draw_frame(pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer> &canvas, Scene &scene,
                Style style) {
    using namespace pictor;
    using paint::Paint;
    Mixer mix{99};
    const paint::GradientStop stops[] = {{0.0f, color::Color::rgb(1, 0.2f, 0.1f)},
                                         {0.4f, color::Color::rgb(0.9f, 0.8f, 0.1f)},
                                         {1.0f, color::Color::rgba(0.1f, 0.3f, 1.0f, 0.6f)}};
    std::size_t i = 0;
    for (path::Path &path : scene.fills) {
        const float a = mix.range(0.3f, 1.0f);
        if (style.gradients && i % 2 == 0) {
            const auto &p = path.coords()[0];
            canvas.fill_path(path, Paint::linear_gradient_stops({p[0] - 20, p[1]}, {p[0] + 20, p[1]}, stops));
        } else {
            canvas.fill_path(path, Paint::color(color::Color::rgba(mix.unit(), mix.unit(), mix.unit(), a)));
        }
        ++i;
    }
    paint::StrokeSettings settings(3.0f);
    settings.start_cap = LineCap::Round;
    settings.end_cap = LineCap::Round;
    settings.line_join = LineJoin::Round;
    if (style.dashes) {
        settings.with_dash(std::vector<float>{12.0f, 6.0f});
    }
    for (path::Path &path : scene.strokes) {
        canvas.stroke_path(path, Paint::color(color::Color::rgba(0.1f, 0.9f, 0.4f, 0.8f)), settings);
    }
    canvas.flush_to_output({});
}

pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer> make_canvas() {
    pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer> canvas{
        pictor::renderer::discarding::DiscardingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    return canvas;
}

// Paths built and drawn every frame, as the game does: building, flattening and expansion.
void run(benchmark::State &state, Style style, bool rebuild) {
    auto canvas = make_canvas();
    Scene scene = make_scene();
    for (auto _ : state) {
        if (rebuild) {
            scene = make_scene();
        }
        draw_frame(canvas, scene, style);
    }
    state.counters["vertices"] = static_cast<double>(canvas.renderer().last_vertices);
    state.counters["commands"] = static_cast<double>(canvas.renderer().last_commands);
}

// New paths every frame: building, flattening, expansion and recording.
void BM_ReferenceFrame(benchmark::State &state) {
    run(state, {}, true);
}
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond);

// The same paths drawn again: flattening cached in the paths, expansion and recording redone.
void BM_ReferenceFrameCachedFlattening(benchmark::State &state) {
    run(state, {}, false);
}
BENCHMARK(BM_ReferenceFrameCachedFlattening)->Unit(benchmark::kMillisecond);

// Half the fills with a three-stop gradient, every stroke dashed.
void BM_ReferenceFrameGradientsDashes(benchmark::State &state) {
    run(state, {true, true}, true);
}
BENCHMARK(BM_ReferenceFrameGradientsDashes)->Unit(benchmark::kMillisecond);

// Building the paths alone, to separate it from the canvas's share.
void BM_BuildReferencePaths(benchmark::State &state) {
    for (auto _ : state) {
        Scene scene = make_scene();
        benchmark::DoNotOptimize(scene.fills.data());
    }
}
BENCHMARK(BM_BuildReferencePaths)->Unit(benchmark::kMillisecond);

} // namespace
