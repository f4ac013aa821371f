// One menu backdrop frame on High at 1280 × 720 (65 buildings, 2925 window slots, 1044 lit at t = 0):
// built on the canvas (CPU) and drawn through the GPU renderer on the headless device until idle.
#include <benchmark/benchmark.h>

#include <optional>

#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <testkit/gpu_frame.hpp>
#include <zoomfray/fx/backdrop.hpp>

namespace {

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

// Draws the frame and waits for the GPU; the number of draw commands the canvas recorded.
std::optional<std::size_t> draw_frame(testkit::GpuFrame &setup, float time) {
    zoomfray::fx::backdrop::draw(setup.canvas, {float(WIDTH), float(HEIGHT)}, time,
                                 zoomfray::fx::Quality::High);
    const std::size_t commands = setup.canvas.commands().size();
    if (auto buffer = setup.canvas.flush_to_output(setup.target.texture)) {
        setup.headless.queue.submit(*buffer);
    }
    if (!setup.headless.device.poll(true)) {
        return std::nullopt;
    }
    return commands;
}

void BM_BackdropFrameGpu(benchmark::State &state) {
    std::optional<testkit::GpuFrame> setup = testkit::make_gpu_frame(WIDTH, HEIGHT);
    if (!setup || !draw_frame(*setup, 0)) {
        state.SkipWithError("no headless GPU");
        return;
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        const auto drawn = draw_frame(*setup, 0);
        if (!drawn) {
            state.SkipWithError("poll failed");
            return;
        }
        commands = *drawn;
    }
    state.counters["commands"] = double(commands);
}
BENCHMARK(BM_BackdropFrameGpu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The canvas work alone: paths built, flattened and recorded, the frame dropped.
void BM_BackdropFrameCanvas(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(WIDTH, HEIGHT, 1.0f);
    for (auto _ : state) {
        zoomfray::fx::backdrop::draw(canvas, {float(WIDTH), float(HEIGHT)}, 0, zoomfray::fx::Quality::High);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}
BENCHMARK(BM_BackdropFrameCanvas)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
