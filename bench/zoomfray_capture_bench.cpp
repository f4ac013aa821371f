// The capture road end to end with its outputs: the default capture (3 clips of 20 s at 1280x720 and
// 60 fps, 3600 frames of a 60 s trailer) and a short one (3 clips of 2 s), frames, soundtrack and manifest
// written under the build directory's scratch space and removed afterwards. The counters split the
// wall time: the director's shell steps, the canvas recording, the flush and raster, the read-back, the
// waits on the PNG writers and the soundtrack with the manifest. Run from the repository root (or with
// ZOOMFRAY_SOURCE_DIR set); under `taskset -c 0,1` for two cores.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string_view>

#include <testkit/paths.hpp>
#include <zoomfray/demo/capture.hpp>

namespace {

namespace capture = zoomfray::demo::capture;

void run_capture(benchmark::State &state, float seconds) {
    std::filesystem::current_path(testkit::source_dir()); // the fighters, arenas and levels
    zoomfray::demo::options::Options options;
    options.out = testkit::scratch_dir("capture_bench");
    options.seconds = seconds;
    capture::Split split;
    for (auto _ : state) {
        split = {};
        const auto done = capture::run(options, [](std::string_view) {}, &split);
        if (!done) {
            state.SkipWithError(done.error().c_str());
            break;
        }
    }
    std::filesystem::remove_all(options.out);
    const auto seconds_counter = [](double value) { return benchmark::Counter(value); };
    state.counters["frames"] = benchmark::Counter(split.frames);
    state.counters["frames_per_s"] = seconds_counter(split.total > 0.0 ? split.frames / split.total : 0.0);
    state.counters["shell_s"] = seconds_counter(split.shell);
    state.counters["record_s"] = seconds_counter(split.recording);
    state.counters["raster_s"] = seconds_counter(split.raster);
    state.counters["read_back_s"] = seconds_counter(split.read_back);
    state.counters["encode_wait_s"] = seconds_counter(split.encode_wait);
    state.counters["soundtrack_s"] = seconds_counter(split.soundtrack);
    state.counters["total_s"] = seconds_counter(split.total);
}

void BM_CaptureDefault(benchmark::State &state) {
    run_capture(state, 20.0f);
}
BENCHMARK(BM_CaptureDefault)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CaptureShort(benchmark::State &state) {
    run_capture(state, 2.0f);
}
BENCHMARK(BM_CaptureShort)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
