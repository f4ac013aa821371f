// Start-up of the game road: from the call to the first presented frame in a real window (the fighters,
// the levels, the shell with its audio, the window with its GPU canvas, the first step and draw). Needs
// a display; run it under xvfb-run from the repository root.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <zoomfray/game/road.hpp>

namespace {

void BM_StartUpToTheFirstPresentedFrame(benchmark::State &state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> first{};
        bool presented = false;
        const int status = zoomfray::game::game_road({}, false, [&](const zoomfray::game::FrameView &) {
            first = std::chrono::steady_clock::now() - start;
            presented = true;
            return false;
        });
        if (status != 0 || !presented) {
            state.SkipWithError(
                "the game road did not present a frame (no display, or not in the repository root)");
            return;
        }
        state.SetIterationTime(first.count());
    }
}
BENCHMARK(BM_StartUpToTheFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
