// The overlay of one captured frame (a card with its subtitle, a caption, a fade) recorded on the
// canvas: its CPU cost beside the frame's.
#include <benchmark/benchmark.h>
#include <testkit/recording.hpp>
#include <zoomfray/demo/overlay.hpp>

namespace {

void BM_OverlayOfOneFrame(benchmark::State &state) {
    auto canvas = testkit::recording_canvas(1280, 720);
    zoomfray::ui::Ui ui;
    zoomfray::demo::Overlay overlay;
    overlay.card = zoomfray::demo::Card{"Zoomfray", "Fight on every wall"};
    overlay.card_time = 0.3f;
    overlay.caption = "Wall runs and saltos";
    overlay.since = 0.2f;
    overlay.left = 2.0f;
    overlay.fade = 0.25f;
    for (auto _ : state) {
        zoomfray::demo::draw_overlay(canvas, ui, {1280, 720}, overlay);
        benchmark::DoNotOptimize(canvas.flush_to_output({1280, 720}));
    }
}
BENCHMARK(BM_OverlayOfOneFrame)->Unit(benchmark::kMillisecond);

} // namespace
