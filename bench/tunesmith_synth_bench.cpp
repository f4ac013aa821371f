// Voice::next of a four-harmonic sound with vibrato and a filter: the per-sample cost of the synthesizer.
// Items processed are samples; samples per second divided by 44100 is the real-time factor per core.
#include <benchmark/benchmark.h>

#include <chrono>

#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/voice.hpp>

namespace {

using tunesmith::song::sound::Harmonic;
using tunesmith::song::sound::Sound;
using tunesmith::synth::Voice;

Sound four_harmonics() {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.4f, 0.0f}, Harmonic{"sine", 2.0f, 0.2f, 0.0f},
                       Harmonic{"triangle", 0.5f, 0.2f, 0.0f}, Harmonic{"sine", 3.0f, 0.1f, 0.0f}};
    sound.vibrato = {"sine", 5.5f, 0.2f};
    sound.attack.seconds = 0.01f;
    sound.decay.seconds = 0.2f;
    sound.release.seconds = 0.3f;
    sound.filter_cutoff = 1800.0f;
    sound.filter_env_amount = 1200.0f;
    sound.filter_envelope.seconds = 0.25f;
    return sound;
}

void VoiceNext(benchmark::State &state) {
    const Sound sound = four_harmonics();
    std::vector<std::vector<float>> tables;
    for (const auto &harmonic : sound.harmonics) {
        tables.push_back(*tunesmith::song::standard_waveform(harmonic.wave, 256));
    }
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    constexpr int block = 44100;
    for (auto _ : state) {
        state.PauseTiming();
        Voice voice =
            Voice(sound, 440.0f, std::chrono::seconds(1)).with_tables(tables).with_lfo_tables(vibrato, {});
        state.ResumeTiming();
        float sum = 0.0f;
        for (int i = 0; i < block; ++i) {
            sum += *voice.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * block);
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * block / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(VoiceNext)->Unit(benchmark::kMillisecond);

} // namespace
