// The reference frame: 2,000 filled concave paths of 20–60 points and 500 strokes at 1280×720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <pictor/path/path.hpp>

namespace {

using pictor::path::Path;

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

struct Scene {
    std::vector<Path> fills;
    std::vector<Path> strokes;
};

Scene make_scene() {
    Mixer mix{12345};
    Scene scene;
    for (int i = 0; i < 2000; ++i) {
        const float cx = mix.range(0, 1280), cy = mix.range(0, 720);
        const int n = 20 + static_cast<int>(mix.next() % 41);
        const float r = mix.range(8, 40);
        Path path;
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
            const float rr = (k % 2 == 0) ? r : r * mix.range(0.35f, 0.7f);
            const pictor::path::Point p{cx + rr * std::cos(a), cy + rr * std::sin(a)};
            k == 0 ? path.move_to(p) : path.line_to(p);
        }
        path.close();
        scene.fills.push_back(std::move(path));
    }
    for (int i = 0; i < 500; ++i) {
        Path path;
        float x = mix.range(0, 1280), y = mix.range(0, 720);
        path.move_to({x, y});
        for (int k = 0; k < 4; ++k) {
            x += mix.range(-60, 60);
            y += mix.range(-60, 60);
            path.bezier_to({x + 10, y - 20}, {x - 10, y + 20}, {x + 5, y + 5});
        }
        scene.strokes.push_back(std::move(path));
    }
    return scene;
}

// Flattens and expands every path as the canvas's fills and strokes do, joining strips into one list.
std::size_t expand_frame(Scene &scene, std::vector<pictor::renderer::Vertex> &vertices) {
    using namespace pictor;
    vertices.clear();
    const geometry::Transform2D t{};
    for (Path &path : scene.fills) {
        path::cache::PathCache &c = path.cache(t, 0.25f, 0.01f);
        c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
        for (const auto &contour : c.contours) {
            vertices.insert(vertices.end(), contour.fill.begin(), contour.fill.end());
        }
        const std::size_t run = vertices.size();
        for (const auto &contour : c.contours) {
            canvas::path::extend_strip(vertices, run, contour.stroke);
        }
        vertices.insert(vertices.end(), 4, renderer::Vertex{});
    }
    for (Path &path : scene.strokes) {
        path::cache::PathCache &c = path.cache(t, 0.25f, 0.01f);
        c.expand_stroke(1.5f, 1.0f, LineCap::Round, LineCap::Round, LineJoin::Round, 10.0f, 0.25f);
        const std::size_t run = vertices.size();
        for (const auto &contour : c.contours) {
            canvas::path::extend_strip(vertices, run, contour.stroke);
        }
    }
    return vertices.size();
}

// Paths built and drawn every frame, as the game does: building, flattening and expansion.
void BM_BuildAndExpandReferenceFrame(benchmark::State &state) {
    std::vector<pictor::renderer::Vertex> vertices;
    std::size_t count = 0;
    for (auto _ : state) {
        Scene scene = make_scene();
        count = expand_frame(scene, vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(count);
}
BENCHMARK(BM_BuildAndExpandReferenceFrame)->Unit(benchmark::kMillisecond);

// The same paths drawn again: the flattening stays cached, the expansion is redone.
void BM_ExpandReferenceFrame(benchmark::State &state) {
    Scene scene = make_scene();
    std::vector<pictor::renderer::Vertex> vertices;
    std::size_t count = 0;
    for (auto _ : state) {
        count = expand_frame(scene, vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(count);
}
BENCHMARK(BM_ExpandReferenceFrame)->Unit(benchmark::kMillisecond);

// Building the paths alone, to separate it from the canvas's share.
void BM_BuildReferencePaths(benchmark::State &state) {
    for (auto _ : state) {
        Scene scene = make_scene();
        benchmark::DoNotOptimize(scene.fills.data());
    }
}
BENCHMARK(BM_BuildReferencePaths)->Unit(benchmark::kMillisecond);

} // namespace
