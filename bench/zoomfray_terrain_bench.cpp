// The ground index over the largest committed level layer, and the wall check of an attached point.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <testkit/paths.hpp>
#include <zoomfray/character/state.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using namespace zoomfray;

// The layer with the most points among the committed levels.
world::GroundLayer largest_level_layer() {
    // Stays an empty layer if no level loads or no layer has a point.
    world::GroundLayer best;
    std::size_t best_points = 0;
    for (const auto &entry :
         std::filesystem::directory_iterator(testkit::source_dir() / "assets" / "levels")) {
        const auto world = world::read_world_file(entry.path());
        if (!world) {
            continue;
        }
        for (const world::GroundLayer &layer : world->layers) {
            std::size_t points = 0;
            for (const auto &object : layer.objects) {
                points += object.points.size();
            }
            // The strict comparison keeps the first of equally large layers, and directory order
            // is unspecified, so a tie may resolve differently between machines. The winner is
            // copied because its world is destroyed at the end of the pass.
            if (points > best_points) {
                best_points = points;
                best = layer;
            }
        }
    }
    return best;
}

void BM_IndexLargestLevelLayer(benchmark::State &state) {
    const world::GroundLayer layer = largest_level_layer();
    std::size_t points = 0;
    for (const auto &object : layer.objects) {
        points += object.points.size();
    }
    // The index is built and destroyed in every iteration, so both are timed. Handing its bounds
    // to DoNotOptimize keeps the compiler from dropping the work.
    for (auto _ : state) {
        const character::terrain::Terrain terrain(layer.objects);
        benchmark::DoNotOptimize(terrain.run_bounds().data());
    }
    state.counters["objects"] = static_cast<double>(layer.objects.size());
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_IndexLargestLevelLayer);

void BM_WallCheckAttachedPoint(benchmark::State &state) {
    // A point running along a rolling floor of 64 edges, crossing one vertex a step.
    std::vector<quadrel::vector::Vector> floor;
    // 65 vertices make 64 edges, each 16 wide, with heights alternating between 0 and 2: (0,0),
    // (16,2), (32,0) and so on.
    for (int i = 0; i <= 64; ++i) {
        floor.push_back({i * 16.0f, (i % 2) * 2.0f});
    }
    const std::vector<world::GroundObject> objects{{floor, {world::ground::GroundKind::Open}}};
    const character::terrain::Terrain terrain(objects);
    character::state::SurfaceRules rules;
    rules.gravity = {0, 256};
    rules.front = {1, 0};
    rules.corner_grip = 16;
    rules.corner_angle = 0.35f;
    // At the velocity of 3840 set below, one step covers 3840 / 240 = 16 units, exactly one edge
    // width.
    rules.dt = 1.0f / 240.0f;
    rules.wall_threshold = 0.70710677f;
    rules.stick = true;
    for (auto _ : state) {
        // Body and point are rebuilt each time so that a change made by one check cannot carry
        // over into the next.
        character::state::MovementState body;
        body.movement.velocity = {3840, 0};
        // Halfway along edge 10, which runs from x = 160 to 176, the point is at x = 168. The
        // target passed below is x = 160 + 8 + 16 = 184, y = 1, the middle of edge 11, so the
        // vertex at x = 176 is crossed.
        character::state::PointState point =
            character::state::PointState::Ground{0, 10, 0.5f, zoomfray::side::Side::Left};
        benchmark::DoNotOptimize(body.wall_check(terrain, point, {10 * 16.0f + 8 + 16, 1}, rules));
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_WallCheckAttachedPoint);

} // namespace
