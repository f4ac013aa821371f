// An editor frame: level 0-1 open in the level editor with the snapping grid on and the fighter at the
// spawn, drawn by render::draw on screen 12 at 1280x720. Once with the GPU renderer, flushed, submitted
// and read back, once the canvas's drawing alone. Run from the repository root (or with
// ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/editor/editor.hpp>
#include <zoomfray/editor/factory.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>

#include "shell_frames.hpp"

namespace {

using namespace zoomfray;

using shell_frames::HEIGHT;

constexpr const char *missing =
    "the level, the figure or the headless GPU is missing (run from the repository root)";

// The shell on the editor screen with level 0-1 and the snapping grid; none when an asset does not load.
std::unique_ptr<shell::Shell> editing_level() {
    const roster::CharacterDef *def = roster::find("gummet");
    auto document =
        world::WorldDocument::open(testkit::source_dir() / "assets" / "levels" / "0-1-first-steps.world");
    if (def == nullptr || !document) {
        return nullptr;
    }
    auto loaded = vellum::Shapes::load(def->shapes_path(), assets::shapes_source);
    if (!loaded) {
        return nullptr;
    }
    std::vector<shell::Fighter> fighters;
    fighters.push_back(shell::Fighter::create(*def, std::move(*loaded)));
    auto s = std::make_unique<shell::Shell>(
        fighters, campaign::Campaign{}, std::nullopt, std::make_unique<testkit::RecordingAudio>(),
        std::make_unique<fx::Fx>(fx::Quality::High), editor::EditorFactory{});
    std::vector<character::Character> characters;
    characters.push_back(s->fighters[0].spawn({0.0f, 0.0f}));
    auto opened = editor::native_factory(std::cout)(
        std::move(characters), combat::special::for_character(def->id), std::move(*document));
    auto *editing = static_cast<editor::Editor *>(opened.get());
    editing->points.snap = true;
    s->open_editor(std::move(opened));
    for (int step = 0; step < 60; ++step) {
        s->update({}, {}, 1.0f / 60.0f, static_cast<float>(HEIGHT));
    }
    return s;
}

bool editing(const shell::Shell *s) {
    return s != nullptr && s->screen == shell::Screen::Editor && s->editor;
}

void BM_EditorFrameDrawnSubmittedAndReadBack(benchmark::State &state) {
    const auto s = editing_level();
    shell_frames::time_frame(state, editing(s.get()) ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawnAndReadBack);
}
BENCHMARK(BM_EditorFrameDrawnSubmittedAndReadBack)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

// The drawing calls alone: the canvas records the frame; the flush to the GPU is not timed.
void BM_EditorFrameCanvasOnly(benchmark::State &state) {
    const auto s = editing_level();
    shell_frames::time_frame(state, editing(s.get()) ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawingOnly);
}
BENCHMARK(BM_EditorFrameCanvasOnly)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
