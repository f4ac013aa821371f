// The capture road end to end with its outputs: the default capture (3 clips of 20 s at 1280x720 and
// 60 fps, 3600 frames of a 60 s trailer) and a short one (3 clips of 2 s), frames, soundtrack and manifest
// written under the build directory's scratch space and removed afterwards. The counters split the
// wall time: the director's shell steps, the canvas recording, the flush and raster, the read-back, the
// waits on the PNG writers and the soundtrack with the manifest. Run from the repository root (or with
// ZOOMFRAY_SOURCE_DIR set); under `taskset -c 0,1` for two cores.
//   BM_CaptureWorkers: the default capture as whole runs of the zoomfray program, three with one render
//     worker and three with one per usable core, in a random order; the medians, their ratio and the
//     CPU seconds of all processes of a run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/frame_writes.hpp>

extern char **environ;

namespace {

namespace capture = zoomfray::demo::capture;

void run_capture(benchmark::State &state, float seconds) {
    std::filesystem::current_path(testkit::source_dir()); // the fighters, arenas and levels
    zoomfray::demo::options::Options options;
    options.out = testkit::scratch_dir("capture_bench");
    options.seconds = seconds;
    capture::Split split;
    for (auto _ : state) {
        split = {};
        const auto done = capture::run(options, [](std::string_view) {}, &split, 1); // split kept in-process
        if (!done) {
            state.SkipWithError(done.error().c_str());
            break;
        }
    }
    std::filesystem::remove_all(options.out);
    const auto seconds_counter = [](double value) { return benchmark::Counter(value); };
    state.counters["frames"] = benchmark::Counter(split.frames);
    state.counters["frames_per_s"] = seconds_counter(split.total > 0.0 ? split.frames / split.total : 0.0);
    state.counters["shell_s"] = seconds_counter(split.shell);
    state.counters["record_s"] = seconds_counter(split.recording);
    state.counters["raster_s"] = seconds_counter(split.raster);
    state.counters["read_back_s"] = seconds_counter(split.read_back);
    state.counters["encode_wait_s"] = seconds_counter(split.encode_wait);
    state.counters["soundtrack_s"] = seconds_counter(split.soundtrack);
    state.counters["total_s"] = seconds_counter(split.total);
}

void BM_CaptureDefault(benchmark::State &state) {
    run_capture(state, 20.0f);
}
BENCHMARK(BM_CaptureDefault)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CaptureShort(benchmark::State &state) {
    run_capture(state, 2.0f);
}
BENCHMARK(BM_CaptureShort)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

struct Run {
    double wall = 0.0;
    double cpu = 0.0; // the program and the workers it waited for
};

// One default capture by the program with `workers` render workers; a failed run has wall time 0.
Run run_program(const std::filesystem::path &out, std::size_t workers) {
    const std::string program = (testkit::build_dir() / "zoomfray" / "zoomfray").string();
    const std::string dir = out.string();
    std::vector<std::string> env_text;
    for (char **e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("ZOOMFRAY_CAPTURE_WORKERS=")) {
            env_text.emplace_back(*e);
        }
    }
    env_text.push_back("ZOOMFRAY_CAPTURE_WORKERS=" + std::to_string(workers));
    std::vector<char *> env;
    for (std::string &e : env_text) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    std::vector<std::string> args = {program, "--capture-demo", dir};
    std::vector<char *> argv;
    for (std::string &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_CaptureWorkers(benchmark::State &state) {
    std::filesystem::current_path(testkit::source_dir());
    const std::filesystem::path out = testkit::scratch_dir("capture_bench_workers");
    const std::size_t all = capture::usable_cores();
    std::vector<std::size_t> order = {1, 1, 1, all, all, all};
    std::ranges::shuffle(order, std::mt19937(std::random_device{}()));
    std::vector<double> one_wall, all_wall, one_cpu, all_cpu;
    for (auto _ : state) {
        for (const std::size_t workers : order) {
            const Run run = run_program(out, workers);
            if (run.wall == 0.0) {
                state.SkipWithError("the capture failed (run from the repository root, zoomfray built)");
                return;
            }
            (workers == 1 && all != 1 ? one_wall : all_wall).push_back(run.wall);
            (workers == 1 && all != 1 ? one_cpu : all_cpu).push_back(run.cpu);
        }
    }
    std::filesystem::remove_all(out);
    const double one = median(one_wall);
    const double many = median(all_wall);
    state.counters["workers"] = benchmark::Counter(double(all));
    state.counters["w1_s"] = benchmark::Counter(one);
    state.counters["wall_s"] = benchmark::Counter(many);
    state.counters["ratio"] = benchmark::Counter(many > 0.0 ? one / many : 0.0);
    state.counters["w1_cpu_s"] = benchmark::Counter(median(one_cpu));
    state.counters["cpu_s"] = benchmark::Counter(median(all_cpu));
    state.counters["real_time_x"] = benchmark::Counter(many > 0.0 ? 60.0 / many : 0.0); // the 60 s trailer
}
BENCHMARK(BM_CaptureWorkers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
