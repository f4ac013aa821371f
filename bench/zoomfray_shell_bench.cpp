// One shell step on VersusPlay with four CPU fighters on a committed arena, the roster's own figures and
// the intro skipped: the bots, the match, the cameras, the split view, the feedback, gauges and listeners.
#include <benchmark/benchmark.h>
#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/world/world_file.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace zoomfray;
namespace battle = versus::battle;

// Loads the arena and four figures once, stopping with a skip message if one is missing, then runs
// a single shell through as many matches as the timed loop needs. The begin lambda sets up a
// match, both before the loop and whenever a step finds the current one over. Each timed iteration
// is one update with empty input.
void BM_ShellUpdateFourCpuMatch(benchmark::State &state) {
    const auto world =
        world::read_world_file(testkit::source_dir() / "assets" / "arenas" / "1-meadow-stage.world");
    if (!world) {
        state.SkipWithError("the arena does not load");
        return;
    }
    std::vector<shell::Fighter> fighters;
    for (const char *id : {"gummet", "pip", "wisp", "dorianvale"}) {
        const roster::CharacterDef *def = roster::find(id);
        auto loaded = vellum::Shapes::load(def->shapes_path(), assets::shapes_source);
        if (!loaded) {
            state.SkipWithError("a figure does not load");
            return;
        }
        fighters.push_back(shell::Fighter::create(*def, std::move(*loaded)));
    }
    shell::Shell s(fighters, campaign::Campaign{}, std::nullopt, std::make_unique<testkit::RecordingAudio>(),
                   std::make_unique<testkit::RecordingEffects>(), editor::EditorFactory{});
    // A fixed step keeps the simulated time per update the same, however long the update itself
    // takes.
    const float dt = 1.0f / 60.0f;
    // Fresh entrants are built on every call because begin_match takes the list by move. Even
    // slots play Hard and odd slots Normal, so slots 0 and 2 face 1 and 3 at different levels.
    const auto begin = [&] {
        std::vector<std::pair<battle::Entrant, character::Character>> entrants;
        for (std::size_t i = 0; i < s.fighters.size(); ++i) {
            const auto level = i % 2 == 0 ? versus::device::Level::Hard : versus::device::Level::Normal;
            entrants.emplace_back(battle::Entrant{s.fighters[i].entrant_id(), static_cast<std::uint8_t>(i),
                                                  versus::device::Device::computer(level)},
                                  s.fighters[i].spawn({0.0f, 0.0f}));
        }
        s.begin_match(*world, battle::Rules{std::nullopt, battle::Mode::Stock{3}, false, false},
                      std::move(entrants), "meadow");
        // Must follow begin_match, since it reaches into the match just begun.
        s.versus->intro.reset();
    };
    begin();
    std::uint64_t steps = 0;
    std::uint64_t matches = 1;
    for (auto _ : state) {
        // The null test has to come before the outro test, which dereferences versus. A match in
        // its outro counts as over, so the loop restarts instead of timing closing steps, and the
        // restart is kept off the clock.
        if (s.screen != shell::Screen::VersusPlay || !s.versus || s.versus->outro) {
            state.PauseTiming();
            begin();
            ++matches;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(s.update({}, {}, dt, 720.0f));
        ++steps;
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_ShellUpdateFourCpuMatch)->Unit(benchmark::kMicrosecond);

} // namespace
