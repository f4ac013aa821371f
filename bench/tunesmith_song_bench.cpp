// The offline render of an eight-layer, 32-beat song at 152 bpm (tools/track-render's fixture): every layer
// on its own thread, effects, mix and clip. The counter "realtime" is seconds of song per second of render.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <testkit/paths.hpp>

#include <tunesmith/track/export.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/song_layers.hpp>

namespace {

tunesmith::track::graph::SongProgram arena_theme() {
    std::ifstream in(testkit::source_dir() / "tools/track-render/fixtures/arena-theme.track");
    std::ostringstream text;
    text << in.rdbuf();
    auto program = tunesmith::track::graph::SongProgram::from_sources("arena-theme.track",
                                                                      {{"arena-theme.track", text.str()}});
    if (!program) {
        std::abort();
    }
    return std::move(*program);
}

void SongRender(benchmark::State &state) {
    const auto program = arena_theme();
    const float song_seconds = 32.0f * 60.0f / 152.0f;
    for (auto _ : state) {
        auto mix = tunesmith::track::export_::render_song_stereo(program, "arena", std::nullopt);
        if (!mix) {
            state.SkipWithError("render failed");
            return;
        }
        benchmark::DoNotOptimize(mix->data());
    }
    state.counters["realtime"] = benchmark::Counter(song_seconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(SongRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each layer alone on the calling thread, effects included: where the time of the song goes.
void LayerRender(benchmark::State &state) {
    const auto program = arena_theme();
    const auto &sections = program.document.sections;
    auto resolved = tunesmith::track::player::resolve_song_layers(sections, "arena");
    const tunesmith::track::player::DocumentBank bank(sections);
    const auto *layer = resolved->layers[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(layer->name);
    for (auto _ : state) {
        auto buffer = tunesmith::track::player::render_layer_buffer(*layer, bank, std::nullopt,
                                                                    resolved->tempo, resolved->params);
        benchmark::DoNotOptimize(buffer->data());
    }
}
BENCHMARK(LayerRender)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
