// A 20 s versus clip of four CPU fighters on a committed arena played by the capture director into the
// recording sink: the intro, the match, the effects and the recorded cues of 1200 shell steps.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <testkit/paths.hpp>
#include <zoomfray/demo/director.hpp>

namespace {

namespace director = zoomfray::demo::director;
namespace scenario = zoomfray::demo::scenario;

void BM_DirectorFourFighterClip(benchmark::State &state) {
    std::filesystem::current_path(testkit::source_dir()); // the fighters, arenas and levels
    auto made = director::Director::create({});
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    director::Director &d = *made;
    scenario::ClipPlan plan;
    plan.arena = 0;
    plan.fighters = {0, 7, 12, 13};
    plan.levels = {zoomfray::versus::device::Level::Hard, zoomfray::versus::device::Level::Normal,
                   zoomfray::versus::device::Level::Hard, zoomfray::versus::device::Level::Easy};
    plan.bot_seed = 42;
    plan.seconds = 20.0f;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        director::RecordingSink sink;
        const auto record = d.play(sink, 0, 0, plan);
        if (!record) {
            state.SkipWithError(record.error().c_str());
            return;
        }
        frames += record->frames;
        benchmark::DoNotOptimize(record->sounds.size());
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DirectorFourFighterClip)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
