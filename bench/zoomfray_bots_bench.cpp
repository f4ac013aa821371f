// A three-minute match of four CPU players on a committed arena, bots and match step together, with the
// roster's own figures; the time limit keeps every run the same length.
#include <benchmark/benchmark.h>
#include <testkit/paths.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/bot.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using namespace zoomfray;
namespace battle = versus::battle;

// Each run plays one whole match: the bots turn the match's current state into input masks, and
// the match advances one step on them, until it finishes or the step bound is reached. The arena
// and figures load once before the loop, so file reading stays out of the measured time.
void BM_FourCpuMatchOfThreeMinutes(benchmark::State &state) {
    const auto world =
        world::read_world_file(testkit::source_dir() / "assets" / "arenas" / "1-meadow-stage.world");
    if (!world) {
        state.SkipWithError("the arena does not load");
        return;
    }
    // The names, `levels` and `shapes` are matched by index, so a change in one list needs the
    // same change in the others. Here gummet and wisp play on Hard, pip and dorianvale on Normal.
    const char *ids[] = {"gummet", "pip", "wisp", "dorianvale"};
    const versus::device::Level levels[] = {versus::device::Level::Hard, versus::device::Level::Normal,
                                            versus::device::Level::Hard, versus::device::Level::Normal};
    std::vector<vellum::Shapes> shapes;
    for (const char *id : ids) {
        auto loaded = vellum::Shapes::load(roster::find(id)->shapes_path(), assets::shapes_source);
        if (!loaded) {
            state.SkipWithError("a figure does not load");
            return;
        }
        shapes.push_back(std::move(*loaded));
    }
    const float dt = input::script::step_seconds();
    std::uint64_t steps = 0;
    for (auto _ : state) {
        // A match is used up by playing it, so each iteration builds a fresh one, with its bots,
        // while the clock is stopped.
        state.PauseTiming();
        std::vector<std::pair<battle::Entrant, character::Character>> entrants;
        for (std::size_t i = 0; i < 4; ++i) {
            entrants.emplace_back(battle::Entrant{ids[i], static_cast<std::uint8_t>(i),
                                                  versus::device::Device::computer(levels[i])},
                                  character::Character::from_def({0, 0}, shapes[i], *roster::find(ids[i])));
        }
        // Stocks enough that nobody is out before the time is up.
        battle::Match match(*world, battle::Rules{180.0f, battle::Mode::Stock{99}, false, false},
                            std::move(entrants));
        auto bots = versus::bot::Bots::for_match(match, 5);
        std::vector<versus::device::PlayerInput> inputs(4);
        state.ResumeTiming();
        // Countdown, three minutes of fight, then whatever sudden death needs, up to a bound.
        for (int i = 0; i < 180 + 180 * 60 + 600; ++i) {
            // The bots must read the match before it steps, so their masks answer the state the
            // previous step left.
            const auto masks = bots.inputs(match, {});
            for (std::size_t k = 0; k < masks.size(); ++k) {
                inputs[k] = {masks[k]};
            }
            match.step(inputs, dt);
            ++steps;
            // Leaving at the finish keeps idle steps after the result out of both the time and the
            // count.
            if (std::holds_alternative<battle::Stage::Finished>(match.stage.value)) {
                break;
            }
        }
        benchmark::DoNotOptimize(match.fighters[0].damage);
    }
    // With a single iteration this mean is simply the number of steps that match took.
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(steps) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FourCpuMatchOfThreeMinutes)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace
