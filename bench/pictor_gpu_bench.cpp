// The reference frame at 1280x720 (2,000 concave stars and 500 round-capped strokes), whole:
// canvas, GPU renderer and the software driver until the GPU is idle; the first frame of a fresh
// device apart from the steady frames after it; and the same paths drawn by cairo on the CPU.
// Run with LP_NUM_THREADS=2 (or taskset -c 0,1) for the two-core figure, and with
// MESA_SHADER_CACHE_DISABLE=true for a first frame that finds no compiled shaders on disk.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>
#include <pictor/renderer/gpu.hpp>

#include <testkit/gpu_frame.hpp>
#include <testkit/seeded.hpp>

namespace {

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

// A small seeded mixer so that every run draws the same frame.
using Mixer = testkit::SplitMix;

using Point = std::array<float, 2>;

// 2,000 concave stars of 20 to 60 points, radius 8 to 40 pixels, random colours at 30-100 % alpha.
struct Star {
    std::vector<Point> points;
    std::array<float, 4> rgba;
};

// 500 polylines of four cubic segments each, stroked 3 pixels wide.
struct Curve {
    Point start;
    std::vector<std::array<Point, 3>> segments;
};

struct Scene {
    std::vector<Star> stars;
    std::vector<Curve> curves;
};

Scene make_scene() {
    Mixer mix{12345};
    Scene scene;
    for (int i = 0; i < 2000; ++i) {
        const float cx = mix.range(0, float(WIDTH)), cy = mix.range(0, float(HEIGHT));
        const int n = 20 + static_cast<int>(mix.next() % 41);
        const float r = mix.range(8, 40);
        Star star;
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
            const float rr = (k % 2 == 0) ? r : r * mix.range(0.35f, 0.7f);
            star.points.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        star.rgba = {mix.unit(), mix.unit(), mix.unit(), mix.range(0.3f, 1.0f)};
        scene.stars.push_back(std::move(star));
    }
    for (int i = 0; i < 500; ++i) {
        float x = mix.range(0, float(WIDTH)), y = mix.range(0, float(HEIGHT));
        Curve curve{{x, y}, {}};
        for (int k = 0; k < 4; ++k) {
            x += mix.range(-60, 60);
            y += mix.range(-60, 60);
            curve.segments.push_back({Point{x + 10, y - 20}, Point{x - 10, y + 20}, Point{x + 5, y + 5}});
        }
        scene.curves.push_back(std::move(curve));
    }
    return scene;
}

constexpr std::array<float, 4> STROKE_RGBA = {0.1f, 0.9f, 0.4f, 0.8f};
constexpr float STROKE_WIDTH = 3.0f;

using testkit::GpuCanvas;

// What one frame recorded.
struct FrameCounts {
    std::size_t vertices = 0;
    std::size_t commands = 0;
};

// Builds every path anew, as the game does, draws it and waits until the GPU is idle.
bool draw_frame(GpuCanvas &canvas, const Scene &scene, const framegrab::Headless &headless,
                const framegrab::Target &target, FrameCounts *counts = nullptr) {
    using namespace pictor;
    using color::Color;
    canvas.clear_rect(0, 0, float(WIDTH), float(HEIGHT), Color::rgb(0.1f, 0.1f, 0.3f));
    for (const Star &star : scene.stars) {
        path::Path path;
        path.move_to(star.points[0]);
        for (std::size_t k = 1; k < star.points.size(); ++k) {
            path.line_to(star.points[k]);
        }
        path.close();
        canvas.fill_path(
            path, paint::Paint::color(Color::rgba(star.rgba[0], star.rgba[1], star.rgba[2], star.rgba[3])));
    }
    paint::StrokeSettings settings(STROKE_WIDTH);
    settings.start_cap = LineCap::Round;
    settings.end_cap = LineCap::Round;
    settings.line_join = LineJoin::Round;
    const paint::Paint stroke_paint =
        paint::Paint::color(Color::rgba(STROKE_RGBA[0], STROKE_RGBA[1], STROKE_RGBA[2], STROKE_RGBA[3]));
    for (const Curve &curve : scene.curves) {
        path::Path path;
        path.move_to(curve.start);
        for (const auto &s : curve.segments) {
            path.bezier_to(s[0], s[1], s[2]);
        }
        canvas.stroke_path(path, stroke_paint, settings);
    }
    if (counts != nullptr) {
        *counts = {canvas.vertices().size(), canvas.commands().size()};
    }
    if (auto buffer = canvas.flush_to_output(target.texture)) {
        headless.queue.submit(*buffer);
    }
    return headless.device.poll(true).has_value();
}

// The first frame of a fresh device and renderer: shader compilation, pipeline creation, the
// driver's code generation for each state and the first touch of every buffer and texture.
void BM_GpuFirstFrame(benchmark::State &state) {
    const Scene scene = make_scene();
    for (auto _ : state) {
        std::optional<testkit::GpuFrame> setup = testkit::make_gpu_frame(WIDTH, HEIGHT);
        if (!setup) {
            state.SkipWithError("no headless GPU");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!draw_frame(setup->canvas, scene, setup->headless, setup->target)) {
            state.SkipWithError("poll failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_GpuFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Frames after the first one, with every pipeline and buffer in place.
void BM_GpuReferenceFrame(benchmark::State &state) {
    const Scene scene = make_scene();
    std::optional<testkit::GpuFrame> setup = testkit::make_gpu_frame(WIDTH, HEIGHT);
    if (!setup) {
        state.SkipWithError("no headless GPU");
        return;
    }
    if (!draw_frame(setup->canvas, scene, setup->headless, setup->target)) {
        state.SkipWithError("poll failed");
        return;
    }
    // Per frame: the driver's draw calls, the recorded vertices and commands, the page faults and the
    // processor time of every thread of the process (the driver's rasteriser threads included).
    FrameCounts counts;
    const std::uint64_t draws_before = setup->headless.device.draw_calls();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        if (!draw_frame(setup->canvas, scene, setup->headless, setup->target, &counts)) {
            state.SkipWithError("poll failed");
            return;
        }
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    const double frames = double(state.iterations());
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                       seconds(before.ru_stime);
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draws"] = double(setup->headless.device.draw_calls() - draws_before) / frames;
    state.counters["vertices"] = double(counts.vertices);
    state.counters["commands"] = double(counts.commands);
    state.counters["faults"] = double(after.ru_minflt - before.ru_minflt) / frames;
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
}
BENCHMARK(BM_GpuReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CairoReferenceFrame(benchmark::State &state) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
    cairo_t *cr = cairo_create(surface);
    const Scene scene = make_scene();
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
        cairo_paint(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (const Star &star : scene.stars) {
            cairo_move_to(cr, star.points[0][0], star.points[0][1]);
            for (std::size_t k = 1; k < star.points.size(); ++k) {
                cairo_line_to(cr, star.points[k][0], star.points[k][1]);
            }
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, star.rgba[0], star.rgba[1], star.rgba[2], star.rgba[3]);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, STROKE_WIDTH);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, STROKE_RGBA[0], STROKE_RGBA[1], STROKE_RGBA[2], STROKE_RGBA[3]);
        for (const Curve &curve : scene.curves) {
            cairo_move_to(cr, curve.start[0], curve.start[1]);
            for (const auto &s : curve.segments) {
                cairo_curve_to(cr, s[0][0], s[0][1], s[1][0], s[1][1], s[2][0], s[2][1]);
            }
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
