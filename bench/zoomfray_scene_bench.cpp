// A committed arena with a fighter at its spawn, as scene-render draws it, headless at 1280x720:
// canvas, GPU renderer and read-back of every frame, over 100 frames of the same scene once warm.
// Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>
#include <pictor_forms/prepared.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/scene/figure_still.hpp>
#include <zoomfray/world/world.hpp>

#include <testkit/paths.hpp>

#include "headless_frames.hpp"

namespace {

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

void BM_ArenaWithFighterDrawnAndReadBack(benchmark::State &state) {
    const auto root = testkit::source_dir();
    std::ifstream in(root / "assets/arenas/3-ruin-layers.world", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto world = zoomfray::world::World::load(bytes);
    auto shapes = vellum::Shapes::load((root / "tools/scene-render/fixtures/figure.shapes").string(),
                                       vellum::imports::read_source);
    auto rig = headless_frames::rig(WIDTH, HEIGHT);
    if (!world || !shapes || !rig) {
        state.SkipWithError(
            "the arena, the figure or the headless GPU is missing (run from the repository root)");
        return;
    }
    const zoomfray::world::markers::Marker stand = zoomfray::scene::figure_place(*world);
    pictor_forms::prepared::Prepared fighter =
        pictor_forms::prepared::prepare(*shapes, shapes->base_points());
    headless_frames::time_drawn_frames(state, *rig, [&](headless_frames::GpuCanvas &canvas) {
        zoomfray::scene::draw_figure_still(canvas, *world, stand, fighter);
    });
}
BENCHMARK(BM_ArenaWithFighterDrawnAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

} // namespace
