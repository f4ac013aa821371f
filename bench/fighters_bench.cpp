// Loading every fighter document the roster names (the fourteen and the one form) with its imports,
// as the game does at start-up. Target: all fifteen together under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include <testkit/paths.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/roster/roster.hpp>

namespace {

std::vector<std::filesystem::path> documents() {
    const auto characters = testkit::source_dir() / "pose-gallery" / "characters";
    std::vector<std::filesystem::path> paths;
    for (const auto &def : zoomfray::roster::ROSTER) {
        paths.push_back(def.form_shapes_path_in(characters, false));
        if (def.form) {
            paths.push_back(def.form_shapes_path_in(characters, true));
        }
    }
    return paths;
}

void load_all_fighters(benchmark::State &state) {
    const auto paths = documents();
    for (auto _ : state) {
        std::size_t loaded = 0;
        for (const auto &path : paths) {
            auto shapes = vellum::Shapes::load(path, vellum::imports::read_source);
            if (!shapes) {
                state.SkipWithError("a fighter document failed to load");
                return;
            }
            loaded += shapes->points.size();
            benchmark::DoNotOptimize(shapes);
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["documents"] = static_cast<double>(paths.size());
}
BENCHMARK(load_all_fighters)->Unit(benchmark::kMillisecond);

} // namespace
