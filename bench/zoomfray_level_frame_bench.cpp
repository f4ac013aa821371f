// A level frame: the first campaign level two seconds in, the goal's portal fully open on High, drawn
// by render::draw with the HUD at 1280x720. Once with the GPU renderer, flushed, submitted and read back,
// once the canvas's drawing alone. Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include <pictor/canvas.hpp>
#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>

#include "shell_frames.hpp"

namespace {

using namespace zoomfray;

using shell_frames::HEIGHT;

constexpr const char *missing =
    "the level, the figure or the headless GPU is missing (run from the repository root)";

// The shell two seconds into the first campaign level; none when an asset does not load.
std::unique_ptr<shell::Shell> level_run() {
    auto levels = campaign::Campaign::load(testkit::source_dir() / "assets" / "levels");
    const roster::CharacterDef *def = roster::find("gummet");
    if (!levels || levels->empty() || def == nullptr) {
        return nullptr;
    }
    auto loaded = vellum::Shapes::load(def->shapes_path(), assets::shapes_source);
    if (!loaded) {
        return nullptr;
    }
    std::vector<shell::Fighter> fighters;
    fighters.push_back(shell::Fighter::create(*def, std::move(*loaded)));
    auto s = std::make_unique<shell::Shell>(
        fighters, std::move(*levels), std::nullopt, std::make_unique<testkit::RecordingAudio>(),
        std::make_unique<fx::Fx>(fx::Quality::High), editor::EditorFactory{});
    s->start_level(0);
    for (int step = 0; step < 120; ++step) {
        s->update({}, {}, 1.0f / 60.0f, static_cast<float>(HEIGHT));
    }
    return s;
}

bool playing(const shell::Shell *s) {
    return s != nullptr && s->screen == shell::Screen::LevelPlay && s->run;
}

void BM_LevelFrameDrawnSubmittedAndReadBack(benchmark::State &state) {
    const auto s = level_run();
    shell_frames::time_frame(state, playing(s.get()) ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawnAndReadBack);
}
BENCHMARK(BM_LevelFrameDrawnSubmittedAndReadBack)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

// The drawing calls alone: the canvas records the frame; the flush to the GPU is not timed.
void BM_LevelFrameCanvasOnly(benchmark::State &state) {
    const auto s = level_run();
    shell_frames::time_frame(state, playing(s.get()) ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawingOnly);
}
BENCHMARK(BM_LevelFrameCanvasOnly)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
