// A whole versus frame mid-fight: four CPU fighters with the roster's own figures on a committed arena,
// the intro skipped, five seconds into the fight with the game's effect state, drawn by render::draw
// at 1280x720. Once with the GPU renderer, flushed, submitted and read back (the capture's frame), once
// the canvas's drawing alone. Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>
#include <testkit/paths.hpp>

#include "shell_frames.hpp"
#include <testkit/services.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using namespace zoomfray;
namespace battle = versus::battle;

using shell_frames::HEIGHT;

constexpr const char *missing =
    "the arena, a figure or the headless GPU is missing (run from the repository root)";

// The shell five seconds into a four-CPU stock match; none when an asset does not load.
std::unique_ptr<shell::Shell> mid_fight() {
    const auto world =
        world::read_world_file(testkit::source_dir() / "assets" / "arenas" / "1-meadow-stage.world");
    if (!world) {
        return nullptr;
    }
    std::vector<shell::Fighter> fighters;
    for (const char *id : {"gummet", "pip", "wisp", "dorianvale"}) {
        const roster::CharacterDef *def = roster::find(id);
        auto loaded = vellum::Shapes::load(def->shapes_path(), assets::shapes_source);
        if (!loaded) {
            return nullptr;
        }
        fighters.push_back(shell::Fighter::create(*def, std::move(*loaded)));
    }
    auto s = std::make_unique<shell::Shell>(fighters, campaign::Campaign{}, std::nullopt,
                                            std::make_unique<testkit::RecordingAudio>(),
                                            std::make_unique<fx::Fx>(), editor::EditorFactory{});
    std::vector<std::pair<battle::Entrant, character::Character>> entrants;
    for (std::size_t i = 0; i < s->fighters.size(); ++i) {
        const auto level = i % 2 == 0 ? versus::device::Level::Hard : versus::device::Level::Normal;
        entrants.emplace_back(battle::Entrant{s->fighters[i].entrant_id(), static_cast<std::uint8_t>(i),
                                              versus::device::Device::computer(level)},
                              s->fighters[i].spawn({0.0f, 0.0f}));
    }
    s->begin_match(*world, battle::Rules{std::nullopt, battle::Mode::Stock{3}, false, false},
                   std::move(entrants), "meadow");
    s->versus->intro.reset();
    for (int step = 0; step < 300; ++step) {
        s->update({}, {}, 1.0f / 60.0f, static_cast<float>(HEIGHT));
    }
    return s;
}

void BM_VersusFrameDrawnSubmittedAndReadBack(benchmark::State &state) {
    const auto s = mid_fight();
    shell_frames::time_frame(state, s && s->screen == shell::Screen::VersusPlay ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawnAndReadBack);
}
BENCHMARK(BM_VersusFrameDrawnSubmittedAndReadBack)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

// The drawing calls alone: the canvas records the frame; the flush to the GPU is not timed.
void BM_VersusFrameCanvasOnly(benchmark::State &state) {
    const auto s = mid_fight();
    shell_frames::time_frame(state, s && s->screen == shell::Screen::VersusPlay ? s.get() : nullptr, missing,
                             shell_frames::Timed::DrawingOnly);
}
BENCHMARK(BM_VersusFrameCanvasOnly)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
