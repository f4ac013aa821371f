// One minute of stereo noise at 44100 Hz through each layer effect and through a full chain.
// The "realtime" counter is seconds of audio processed per second of wall time: the real-time factor
// of one render worker.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/player/effects.hpp>

namespace {

namespace fx = tunesmith::track::player::effects;
using Effect = tunesmith::song::note::Effect;

// Measures how fast apply_effects processes one minute of generated stereo samples. Effect lines
// are parsed into a chain before timing starts; run_chain then applies that chain to a working
// copy of the noise and reports the rates. The Effect_ cases run a chain of one and FullChain a
// chain of eight, all through the same loop and on identical input.
constexpr std::uint32_t rate = 44100;
constexpr std::size_t minute_frames = 60 * rate;

// Built on the first call and kept for later cases. run_chain calls it before its loop, so the
// generation is never timed.
const std::vector<float> &minute_of_noise() {
    static const std::vector<float> noise = [] {
        std::vector<float> out(2 * minute_frames);
        std::uint32_t seed = 12345;
        for (float &sample : out) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly. Dividing by 2^23 gives 0 up to 2, and the rest
            // maps that to -0.5 up to 0.5; 8388608 becomes 0.
            sample = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * 0.5f;
        }
        return out;
    }();
    return noise;
}

std::vector<Effect> chain_of(std::initializer_list<std::string_view> lines) {
    std::vector<Effect> chain;
    for (const auto line : lines) {
        chain.push_back(*tunesmith::track::format::parse_effect(line, 1));
    }
    return chain;
}

void run_chain(benchmark::State &state, const std::vector<Effect> &chain) {
    const auto &noise = minute_of_noise();
    std::vector<float> buffer(noise.size());
    const tunesmith::track::player::song_player::ParamMap params{{"energy", 0.4f}};
    for (auto _ : state) {
        state.PauseTiming();
        // The effects work in place, so without this copy each pass would process the output of
        // the one before.
        buffer = noise;
        state.ResumeTiming();
        fx::apply_effects(buffer, chain, rate, &params);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    // Ten passes in 2 seconds give 600 / 2 = 300.
    state.counters["realtime"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Items are stereo frames, half the number of floats in the buffer.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(minute_frames));
}

void Effect_(benchmark::State &state, std::string_view line) {
    run_chain(state, chain_of({line}));
}

BENCHMARK_CAPTURE(Effect_, lowpass, "lowpass 1200")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, highpass, "highpass 200")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, lowpass_param, "lowpass param energy 8000 300")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, echo, "echo 0.375 0.45 0.3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, tremolo, "tremolo 5 0.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, bitcrusher, "bitcrusher 8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, compressor, "compressor 0.4 4 0.005 0.1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, eq, "eq 4 -3 300 3000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Effect_, reverb, "reverb 0.7 0.6 0.35 0.02")->Unit(benchmark::kMillisecond);

void FullChain(benchmark::State &state) {
    run_chain(state, chain_of({"highpass 60", "lowpass param energy 8000 300", "eq 4 -3 300 3000",
                               "compressor 0.4 4 0.005 0.1", "tremolo 5 0.3", "bitcrusher 12",
                               "echo 0.375 0.45 0.3", "reverb 0.7 0.6 0.35 0.02"}));
}
BENCHMARK(FullChain)->Unit(benchmark::kMillisecond);

} // namespace
