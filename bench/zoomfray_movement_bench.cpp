// Character::update of a character running right over a committed level, from its spawn.
#include <benchmark/benchmark.h>
#include <testkit/paths.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using namespace zoomfray;

void BM_UpdateRunningOnALevel(benchmark::State &state) {
    const auto world =
        world::read_world_file(testkit::source_dir() / "assets" / "levels" / "1-1-rolling-hills.world");
    if (!world) {
        state.SkipWithError("the level does not load");
        return;
    }
    // A level without a spawn marker starts the character at the origin, and on layer 0 below.
    const quadrel::vector::Vector spawn =
        world->markers.spawn ? world->markers.spawn->position : quadrel::vector::Vector{0.0f, 0.0f};
    const auto right =
        static_cast<input::script::HeldMask>(1u << static_cast<unsigned>(input::Action::Right));
    const input::Input running = input::script::input_of(right, right);
    const float dt = input::script::step_seconds();
    // Builds a character at the spawn and runs it up to speed, so that neither the start nor a
    // restart puts the slower first steps into the figures. Its shapes are empty, as only the
    // update is measured.
    const auto fresh = [&] {
        character::Character c(spawn, vellum::Shapes{});
        c.state.layer = world->markers.spawn ? world->markers.spawn->layer : 0;
        for (int i = 0; i < 300; ++i) { // up to running speed
            c.update(*world, running, dt);
        }
        return c;
    };
    character::Character c = fresh();
    int steps = 0;
    for (auto _ : state) {
        c.update(*world, running, dt);
        benchmark::DoNotOptimize(c.state.movement.transform.position);
        // With the 300 steps of run-up, a character makes at most 900 steps from the spawn. The
        // clock is stopped during the rebuild, which would otherwise add 300 updates to one
        // iteration.
        if (++steps == 600) { // start over before the run leaves the level
            state.PauseTiming();
            c = fresh();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_UpdateRunningOnALevel)->Unit(benchmark::kMicrosecond);

} // namespace
