// The soundtrack of a 20 s clip: Level 0 music under 200 cues of every kind, with the song rendered each
// time and with it kept from an earlier clip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <zoomfray/audio/offline.hpp>

namespace {

namespace offline = zoomfray::audio::offline;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::Played;

// Three benchmarks build a soundtrack of this many frames from the same 200 cues: with the music
// rendered afresh, with its render reused, and with no music. Comparing them separates the cost of
// rendering the song from that of mixing.
constexpr std::size_t clip_frames = 20 * offline::sample_rate;

// Cues start 0.1 s apart, from 0 to 19.9 s, so all begin inside the clip. Each of the 40 kinds
// occurs five times. As 40 is not a multiple of 3, a kind meets all three second values: kind 0
// gets 0, 1, 2, 0, 1 at i = 0, 40, 80, 120, 160.
std::vector<offline::StampedCue> cues() {
    std::vector<offline::StampedCue> list;
    for (int i = 0; i < 200; ++i) {
        const float time = static_cast<float>(i) * 0.1f;
        list.push_back({time, Played{i % 3 == 0 ? 0.7f : 1.0f,
                                     Cue{static_cast<CueKind>(i % 40), static_cast<std::uint8_t>(i % 3)}}});
    }
    return list;
}

void rendered_each_time(benchmark::State &state) {
    const auto list = cues();
    const zoomfray::audio::music::Music choice(zoomfray::audio::music::Level{0});
    for (auto _ : state) {
        auto samples = offline::soundtrack(list, choice, clip_frames);
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(rendered_each_time)->Unit(benchmark::kMillisecond)->UseRealTime();

void music_kept(benchmark::State &state) {
    const auto list = cues();
    const zoomfray::audio::music::Music choice(zoomfray::audio::music::Level{0});
    // Declared outside the loop so that it outlives each iteration. The zero-frame call fills it
    // first, which keeps the song's rendering out of the timed part.
    offline::MusicRenders renders;
    (void)offline::soundtrack({}, choice, 0, renders);
    for (auto _ : state) {
        auto samples = offline::soundtrack(list, choice, clip_frames, renders);
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(music_kept)->Unit(benchmark::kMillisecond)->UseRealTime();

void cues_only(benchmark::State &state) {
    const auto list = cues();
    for (auto _ : state) {
        auto samples = offline::soundtrack(list, std::nullopt, clip_frames);
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(cues_only)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
