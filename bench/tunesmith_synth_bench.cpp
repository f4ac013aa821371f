// Voice::next of a four-harmonic sound with vibrato and a filter: the per-sample cost of the synthesizer.
// Items processed are samples; samples per second divided by 44100 is the real-time factor per core.
// VoiceNextCurves adds sixteen-point frequency and volume curves over the note; VoiceNextSustained plays
// the sound as a sustained voice, with its shared pitch and gain cells. The VoiceFill cases render the same
// voices with Voice::fill in blocks (of the given size, else 4096), as the song render does; VoiceFillPad
// renders one whole note of the song's pad sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/voice.hpp>

namespace {

using tunesmith::song::Curve;
using tunesmith::song::WavePoint;
using tunesmith::song::sound::Harmonic;
using tunesmith::song::sound::Sound;
using tunesmith::synth::Voice;

// Compares two ways of rendering a voice: one sample per next call, or blocks through fill. Each
// case prepares its sound, wave tables and curves once, then builds a fresh voice for every pass
// with the timer paused, so only rendering is measured. The plain, curved and sustained cases come
// in both forms with the same settings, which makes each pair comparable. They render one second
// per pass, while the pad case runs its note until fill returns nothing. The samples are summed
// and the sum is kept, so the work can't be optimized away.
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

// Gives one table per harmonic, in the order of sound.harmonics. That order must hold, since the
// tables carry no name to match them by.
std::vector<std::vector<float>> harmonic_tables(const Sound &sound) {
    std::vector<std::vector<float>> tables;
    for (const auto &harmonic : sound.harmonics) {
        tables.push_back(*tunesmith::song::standard_waveform(harmonic.wave, 256));
    }
    return tables;
}

// One second at 44100 Hz, the same length as the notes in the cases that use it.
constexpr int block = 44100;

// samples is the number made in one pass and is multiplied by the iterations here. Ten passes of
// 44100 in 0.5 s give a realtime_x of 20.
void count_samples(benchmark::State &state, std::int64_t samples = block) {
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(samples) / 44100.0,
                           benchmark::Counter::kIsRate);
}

void VoiceNext(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    for (auto _ : state) {
        state.PauseTiming();
        // A voice advances as it is read, so each pass needs a new one to start again from the
        // attack.
        Voice voice =
            Voice(sound, 440.0f, std::chrono::seconds(1)).with_tables(tables).with_lfo_tables(vibrato, {});
        state.ResumeTiming();
        float sum = 0.0f;
        for (int i = 0; i < block; ++i) {
            sum += *voice.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    count_samples(state);
}
BENCHMARK(VoiceNext)->Unit(benchmark::kMillisecond);

std::vector<WavePoint> sixteen_points(float from, float to) {
    std::vector<WavePoint> points;
    for (int k = 0; k < 16; ++k) {
        // Dividing by 15 puts the sixteen points from exactly 0 to exactly 1.
        const float x = static_cast<float>(k) / 15.0f;
        // Values alternate and every third point is eased. For 440 to 660: k = 0 is 440 at x = 0
        // with ease, k = 1 is 660 at 1/15 with linear, k = 3 is 660 at 0.2 with ease.
        points.push_back(WavePoint{x, k % 2 == 0 ? from : to, k % 3 == 0 ? Curve::ease() : Curve::linear()});
    }
    return points;
}

void VoiceNextCurves(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    // Fifteen segments each, in which pitch and volume swing back and forth instead of making one
    // sweep.
    const auto frequency = sixteen_points(440.0f, 660.0f);
    const auto volume = sixteen_points(1.0f, 0.5f);
    for (auto _ : state) {
        state.PauseTiming();
        Voice voice = Voice(sound, 440.0f, std::chrono::seconds(1))
                          .with_tables(tables)
                          .with_lfo_tables(vibrato, {})
                          .with_curves(frequency, volume);
        state.ResumeTiming();
        float sum = 0.0f;
        for (int i = 0; i < block; ++i) {
            sum += *voice.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    count_samples(state);
}
BENCHMARK(VoiceNextCurves)->Unit(benchmark::kMillisecond);

void VoiceNextSustained(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    for (auto _ : state) {
        state.PauseTiming();
        // The handle stays in scope for the whole pass, alongside the voice it controls.
        auto [voice, handle] = Voice::sustained(sound, 440.0f);
        // The builder calls work on a moved-from voice, so their result has to be assigned back.
        voice = std::move(voice).with_tables(tables).with_lfo_tables(vibrato, {});
        // Both cells are set before timing resumes, to values other than 1, and stay fixed during
        // the pass.
        handle.set_pitch(1.01f);
        handle.set_gain(0.9f);
        state.ResumeTiming();
        float sum = 0.0f;
        for (int i = 0; i < block; ++i) {
            sum += *voice.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    count_samples(state);
}
BENCHMARK(VoiceNextSustained)->Unit(benchmark::kMillisecond);

// Renders the whole second through `fill` in blocks of `size`.
float fill_second(Voice &voice, std::vector<float> &out, std::size_t size) {
    float sum = 0.0f;
    for (std::size_t done = 0; done < block; done += size) {
        // The last block is cut to what is left: 4096 goes in ten times and leaves 3140 samples,
        // 64 goes in 689 times and leaves 4. out must hold at least size floats.
        const std::span<float> part(out.data(), std::min<std::size_t>(size, block - done));
        voice.fill(part);
        // This summing is timed together with fill, in every case that uses this helper.
        for (const float x : part) {
            sum += x;
        }
    }
    return sum;
}

void VoiceFill(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    // Comes from the Arg calls on the registration below, so the case runs once with blocks of 64
    // and once with 4096.
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<float> out(size);
    for (auto _ : state) {
        state.PauseTiming();
        Voice voice =
            Voice(sound, 440.0f, std::chrono::seconds(1)).with_tables(tables).with_lfo_tables(vibrato, {});
        state.ResumeTiming();
        benchmark::DoNotOptimize(fill_second(voice, out, size));
    }
    count_samples(state);
}
BENCHMARK(VoiceFill)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void VoiceFillCurves(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    // The same curves as in VoiceNextCurves, so the two differ only in how the samples are pulled.
    const auto frequency = sixteen_points(440.0f, 660.0f);
    const auto volume = sixteen_points(1.0f, 0.5f);
    std::vector<float> out(4096);
    for (auto _ : state) {
        state.PauseTiming();
        Voice voice = Voice(sound, 440.0f, std::chrono::seconds(1))
                          .with_tables(tables)
                          .with_lfo_tables(vibrato, {})
                          .with_curves(frequency, volume);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fill_second(voice, out, out.size()));
    }
    count_samples(state);
}
BENCHMARK(VoiceFillCurves)->Unit(benchmark::kMillisecond);

void VoiceFillSustained(benchmark::State &state) {
    const Sound sound = four_harmonics();
    const auto tables = harmonic_tables(sound);
    const auto vibrato = *tunesmith::song::standard_waveform("sine", 256);
    std::vector<float> out(4096);
    for (auto _ : state) {
        state.PauseTiming();
        auto [voice, handle] = Voice::sustained(sound, 440.0f);
        voice = std::move(voice).with_tables(tables).with_lfo_tables(vibrato, {});
        // Same pitch and gain as in VoiceNextSustained, to keep the two comparable.
        handle.set_pitch(1.01f);
        handle.set_gain(0.9f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fill_second(voice, out, out.size()));
    }
    count_samples(state);
}
BENCHMARK(VoiceFillSustained)->Unit(benchmark::kMillisecond);

// The song's pad, one whole note of it: three harmonics, a slow tremolo and a fixed lowpass, an eased
// attack, a decay that fades the note's end and a release that runs silence through the filter.
void VoiceFillPad(benchmark::State &state) {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.3f, 0.0f}, Harmonic{"saw", 1.005f, 0.3f, 0.0f},
                       Harmonic{"sine", 0.5f, 0.2f, 0.0f}};
    sound.attack.seconds = 0.6f;
    sound.decay.seconds = 0.5f;
    sound.release.seconds = 0.9f;
    sound.filter_cutoff = 1400.0f;
    sound.tremolo = {"sine", 0.3f, 0.15f};
    sound.volume = 0.7f;
    const auto tables = harmonic_tables(sound);
    const auto tremolo = *tunesmith::song::standard_waveform("sine", 256);
    // 8 * 60000 / 152 = 3157.9, rounded to whole milliseconds.
    const auto note = std::chrono::milliseconds(3158); // eight beats at 152 bpm
    std::vector<float> out(4096);
    // Added up from what fill returns, because the number of samples in this note is not fixed in
    // advance as it is with block.
    std::int64_t samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The first LFO table is for vibrato and is left empty here; the second is for tremolo.
        // The other cases do the reverse.
        Voice voice = Voice(sound, 220.0f, note).with_tables(tables).with_lfo_tables({}, tremolo);
        state.ResumeTiming();
        std::size_t made = 0;
        float sum = 0.0f;
        // fill returns how many samples it wrote, and 0 ends the note. A block may be partly
        // filled, so only the first made entries count, and made - 1 is a valid index because made
        // is above zero.
        while ((made = voice.fill(out)) > 0) {
            sum += out[made - 1];
            samples += static_cast<std::int64_t>(made);
        }
        benchmark::DoNotOptimize(sum);
    }
    // samples already covers all passes, so it must not be multiplied by the iterations as
    // count_samples would do.
    state.SetItemsProcessed(samples);
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(samples) / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(VoiceFillPad)->Unit(benchmark::kMillisecond);

} // namespace
