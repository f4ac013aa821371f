// The 2,000-path reference frame at 1280x720, whole: canvas, GPU renderer and the software
// driver until the GPU is idle; and the same paths drawn by cairo on the CPU for comparison.
// Run with LP_NUM_THREADS=2 (or taskset -c 0,1) for the two-core figure.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>
#include <pictor/renderer/gpu.hpp>

namespace {

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

// A small seeded mixer so that every run draws the same frame.
struct Mixer {
    std::uint64_t state;
    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// 2,000 concave stars of 20 to 60 points, radius 8 to 40 pixels, random colours at 30-100 % alpha.
struct Star {
    std::vector<std::array<float, 2>> points;
    std::array<float, 4> rgba;
};

std::vector<Star> make_stars() {
    Mixer mix{12345};
    std::vector<Star> stars;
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
        stars.push_back(std::move(star));
    }
    return stars;
}

pictor::path::Path path_of(const Star &star) {
    pictor::path::Path path;
    path.move_to(star.points[0]);
    for (std::size_t k = 1; k < star.points.size(); ++k) {
        path.line_to(star.points[k]);
    }
    path.close();
    return path;
}

void BM_GpuReferenceFrame(benchmark::State &state) {
    auto headless = framegrab::Headless::create();
    if (!headless) {
        state.SkipWithError("no headless GPU");
        return;
    }
    const framegrab::Target target = headless->target(WIDTH, HEIGHT, gpu::TextureFormat::Rgba8Unorm);
    pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> canvas(
        pictor::renderer::gpu::GpuRenderer(headless->device, headless->queue));
    canvas.set_size(WIDTH, HEIGHT, 1.0f);
    const std::vector<Star> stars = make_stars();
    using pictor::color::Color;
    for (auto _ : state) {
        // Paths are built every frame, as the game does.
        canvas.clear_rect(0, 0, float(WIDTH), float(HEIGHT), Color::rgb(0.1f, 0.1f, 0.3f));
        for (const Star &star : stars) {
            pictor::path::Path path = path_of(star);
            canvas.fill_path(path, pictor::paint::Paint::color(
                                       Color::rgba(star.rgba[0], star.rgba[1], star.rgba[2], star.rgba[3])));
        }
        if (auto buffer = canvas.flush_to_output(target.texture)) {
            headless->queue.submit(*buffer);
        }
        if (!headless->device.poll(true)) {
            state.SkipWithError("poll failed");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GpuReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CairoReferenceFrame(benchmark::State &state) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
    cairo_t *cr = cairo_create(surface);
    const std::vector<Star> stars = make_stars();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
        cairo_paint(cr);
        for (const Star &star : stars) {
            cairo_move_to(cr, star.points[0][0], star.points[0][1]);
            for (std::size_t k = 1; k < star.points.size(); ++k) {
                cairo_line_to(cr, star.points[k][0], star.points[k][1]);
            }
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, star.rgba[0], star.rgba[1], star.rgba[2], star.rgba[3]);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
