// The cinematic camera over four fighters: one sub-step's follow and one drawn frame's camera, with
// the fighters far enough apart that the keep-in-view passes run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <zoomfray/demo/cinematic.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::demo::cinematic::Cinematic;

// Four fighters 16 px above their feet, moving a little with the step.
std::vector<Vector> fighters(int step) {
    const float t = static_cast<float>(step) / 60.0f;
    return {{-420.0f + 30.0f * std::sin(t), -16.0f},
            {-120.0f, -40.0f + 10.0f * std::cos(t)},
            {180.0f + 20.0f * std::cos(t), -16.0f},
            {520.0f, -90.0f}};
}

zoomfray::camera::Camera shell_camera() {
    zoomfray::camera::Camera camera;
    camera.translation = {0.1f, -0.05f};
    camera.rotor = {1.0f / 300.0f, 0.0f};
    return camera;
}

void BM_CinematicFollow(benchmark::State &state) {
    const bool all = state.range(0) == 1;
    Cinematic c =
        Cinematic::of(all ? std::optional{zoomfray::demo::scenario::Framing{}} : std::nullopt, 20.0f);
    const auto camera = shell_camera();
    int step = 0;
    for (auto _ : state) {
        const auto points = fighters(step++);
        c.follow(points, camera, {1280.0f, 720.0f}, 1.0f / 60.0f);
        c.tick();
        benchmark::DoNotOptimize(c.framing);
    }
}
BENCHMARK(BM_CinematicFollow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CinematicApply(benchmark::State &state) {
    const bool all = state.range(0) == 1;
    Cinematic c =
        Cinematic::of(all ? std::optional{zoomfray::demo::scenario::Framing{}} : std::nullopt, 20.0f);
    const auto camera = shell_camera();
    for (int step = 0; step < 90; ++step) {
        c.follow(fighters(step), camera, {1280.0f, 720.0f}, 1.0f / 60.0f);
        c.tick();
    }
    c.moment = zoomfray::demo::cinematic::Shown{zoomfray::demo::cinematic::Moment::Hit, {0.0f, -20.0f}, 0.5f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.apply(camera));
    }
}
BENCHMARK(BM_CinematicApply)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
