// One campaign combat step with twelve enemies (two of each kind) and 32 enemy shots in flight on
// the first layer of a committed level.
#include <benchmark/benchmark.h>
#include <testkit/paths.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using namespace zoomfray;

// Prepares one crowded state, then times a single step from a fresh copy of it per iteration, so
// enemies and shots do not thin out as the run goes on. The copy is made inside the loop and
// counts towards the time.
void BM_CombatStepTwelveEnemiesThirtyTwoShots(benchmark::State &state) {
    const auto loaded =
        world::read_world_file(testkit::source_dir() / "assets" / "levels" / "1-3-hedge-maze.world");
    if (!loaded) {
        state.SkipWithError("the level does not load");
        return;
    }
    const world::World &w = *loaded;
    // A level without a spawn marker falls back to the origin.
    const quadrel::vector::Vector spawn =
        w.markers.spawn ? w.markers.spawn->position : quadrel::vector::Vector{};
    character::Character player(spawn, {});
    player.state.layer = 0;

    combat::Combat start = combat::Combat::for_world(w, 4, 1e9f);
    // The level's own enemies are dropped so that the count is exactly the twelve added below.
    start.enemies.clear();
    for (std::uint8_t i = 0; i < 12; ++i) {
        // Halving the index gives kinds 0, 0, 1, 1 up to 5, 5. Even indices stand left of the
        // spawn and odd ones right, further out each time: -60, 85, -110 and so on to 335.
        const auto kind = static_cast<combat::enemy::EnemyKind>(i / 2);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        start.enemies.push_back(combat::enemy::Enemy::make(
            kind, spawn + quadrel::vector::Vector{side * (60.0f + 25.0f * i), -10.0f}, 0, ++start.next_id));
    }
    // Shots start 15 apart in a row above the spawn, the first 240 to its left. They draw ids from
    // the same counter as the enemies, so no two share one.
    for (std::uint32_t i = 0; i < combat::max_shots; ++i) {
        start.shots.push_back(
            {++start.next_id,
             spawn + quadrel::vector::Vector{-240.0f + 15.0f * static_cast<float>(i), -60.0f},
             {20.0f, 0.0f},
             0.0f,
             4.0f,
             100.0f,
             0});
    }
    // Let the enemies settle and notice the player first.
    for (int i = 0; i < 30; ++i) {
        start.step(w, player, 1.0f / 60.0f);
    }
    std::size_t shots = 0;
    for (auto _ : state) {
        combat::Combat c = start;
        c.step(w, player, 1.0f / 60.0f);
        shots += c.shots.size();
        benchmark::DoNotOptimize(c.events.data());
    }
    state.counters["enemies"] = static_cast<double>(start.enemies.size());
    // Mean number of shots left after the timed step, which shows how full the scene really was.
    state.counters["shots"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CombatStepTwelveEnemiesThirtyTwoShots)->Unit(benchmark::kMicrosecond);

} // namespace
