// 24 FinalDefeat bursts on High through the burst drawing, spread over a 1280 × 720 view at a third of
// their lives: the canvas work alone (CPU) with the draw commands and vertices it records.
#include <benchmark/benchmark.h>

#include <vector>

#include <glyphweave/draw.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <zoomfray/fx/bursts/draw.hpp>
#include <zoomfray/fx/fx.hpp>

namespace {

namespace bursts = zoomfray::fx::bursts;

void BM_FinalDefeatBursts(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(1280, 720, 1.0f);
    std::vector<bursts::Burst> list;
    for (std::uint32_t i = 0; i < 24; ++i) {
        list.push_back({{float(i % 6) * 200.0f - 500.0f, float(i / 6) * 160.0f - 240.0f},
                        {0.0f, -1.0f},
                        1.0f,
                        0.6f,
                        zoomfray::fx::FIRST_SEED + i * zoomfray::fx::BURST_SEED_STEP,
                        bursts::BurstKind::FinalDefeat});
    }
    const kinema::transform::Transform view{{640.0f, 360.0f}, {1.0f, 0.0f}};
    glyphweave::draw::Batch batch;
    for (auto _ : state) {
        bursts::draw(canvas, batch, view, list, zoomfray::fx::DEFAULT_ACCENT, zoomfray::fx::Quality::High);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}
BENCHMARK(BM_FinalDefeatBursts)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
