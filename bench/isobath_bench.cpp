// Flattening cost of scenery-like curve paths at tolerance 1.
#include <benchmark/benchmark.h>
#include <isobath/path.hpp>
#include <numbers>

namespace {

using isobath::path::Path;
using isobath::path::PathSegment;

// Sixteen repeats of a quad, a cubic and an arc give 48 curve segments. Within a repeat they join
// up: the cubic ends at (x + 40, 60), which is the point at angle -pi/2 on the arc's circle of
// radius 20 around (x + 40, 80).
Path scenery_shape() {
    Path path{.start = {0, 0}, .closed = true};
    for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(i) * 40.0f;
        path.segments.emplace_back(PathSegment::Quad{{x + 20, -30}, {x + 40, 0}});
        path.segments.emplace_back(PathSegment::Cubic{{x + 45, 20}, {x + 35, 40}, {x + 40, 60}});
        path.segments.emplace_back(
            PathSegment::Arc{{x + 40, 80}, 20, -std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>});
    }
    return std::move(path).line_to({0, 0});
}

void FlattenScenery(benchmark::State &state) {
    const Path path = scenery_shape();
    std::size_t points = 0;
    for (auto _ : state) {
        const auto flat = path.flatten(1.0f);
        points = flat.size();
        benchmark::DoNotOptimize(flat.data());
    }
    // The path is the same in every iteration, so the last count holds for all. A changed count
    // shows that a change in time comes with different output.
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(FlattenScenery);

} // namespace
