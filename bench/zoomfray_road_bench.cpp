// Start-up of the game road: from the call to the first presented frame in a real window (the fighters,
// the levels, the shell with its audio, the window with its GPU canvas, the first step and draw). Needs
// a display; run it under xvfb-run from the repository root.
//   BM_StartUpToTheFirstPresentedFrame: the road called again and again in this process
//   BM_StartUpOfAFreshProcess: road_first_frame spawned afresh each time, timed from the spawn to the
//     byte it writes at its first frame (what a player waits for, libraries loaded and all)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <zoomfray/game/road.hpp>

extern char **environ;

namespace {

void BM_StartUpToTheFirstPresentedFrame(benchmark::State &state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> first{};
        bool presented = false;
        const int status = zoomfray::game::game_road({}, false, [&](const zoomfray::game::FrameView &) {
            first = std::chrono::steady_clock::now() - start;
            presented = true;
            return false;
        });
        if (status != 0 || !presented) {
            state.SkipWithError(
                "the game road did not present a frame (no display, or not in the repository root)");
            return;
        }
        state.SetIterationTime(first.count());
    }
}
BENCHMARK(BM_StartUpToTheFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double seconds_of(const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

void BM_StartUpOfAFreshProcess(benchmark::State &state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string child =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "road_first_frame").string();
    double cpu = 0.0;
    double faults = 0.0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char *argv[] = {const_cast<char *>(child.c_str()), nullptr};
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char presented = 0;
        const bool read_one = spawned == 0 && read(out[0], &presented, 1) == 1;
        const std::chrono::duration<double> first = std::chrono::steady_clock::now() - start;
        close(out[0]);
        int status = 0;
        rusage usage{};
        if (spawned == 0) {
            wait4(pid, &status, 0, &usage);
        }
        if (!read_one || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("road_first_frame presented no frame (no display, or not in the repository root)");
            return;
        }
        state.SetIterationTime(first.count());
        cpu += seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        faults += static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    }
    // CPU and faults of the whole child, its exit included.
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpOfAFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
