// The live mixer on the audio thread: MasterMix::next over eight looping layers with three stingers playing,
// and the same mix pulled through a sink, the device mixer and the device-format conversion as the audio
// callback does. Counters: "ns_per_frame" (shown in seconds per stereo frame) and "realtime" (seconds of
// audio per second of mixing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/track/mixer/master_mix.hpp>

namespace {

namespace mx = tunesmith::track::mixer;
namespace sys = tunesmith::system;

// Measures the cost of mixing, first by pulling samples straight from the mix, then through the
// sink, device mixer and converter. eight_layers builds the mix along with the shared state and
// the stinger sender that stay reachable while it plays. Before each pass, send_stingers reads the
// position from the shared state and queues three stingers relative to it, with the timer paused.
// Tones are synthesized up front.
constexpr std::size_t layer_count = 8;
constexpr std::size_t frames_per_iteration = 44100;

std::vector<float> tone(std::size_t frames, double hz, float level) {
    std::vector<float> samples;
    samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto s = static_cast<float>(level * std::sin(2.0 * 3.141592653589793 * hz * i / 44100.0));
        // Interleaved stereo with the right channel the negative of the left, so the result has
        // two floats per frame.
        samples.push_back(s);
        samples.push_back(-s);
    }
    return samples;
}

struct Song {
    std::shared_ptr<mx::SharedMix> shared;
    mx::StingerSender stingers;
    std::unique_ptr<mx::MasterMix> mix;
};

// Eight layers of four seconds, each looping from its second half-second.
Song eight_layers() {
    std::vector<mx::MixerLayer> layers;
    std::vector<float> volumes;
    for (std::size_t i = 0; i < layer_count; ++i) {
        layers.emplace_back(tone(4 * 44100, 110.0 * (i + 1), 0.1f), 22050, 0);
        volumes.push_back(0.8f);
    }
    Song song;
    // The song and the mix hold the same SharedMix, which lets send_stingers see the position
    // after the mix itself has been moved away.
    song.shared = std::make_shared<mx::SharedMix>(volumes, 1.0f);
    auto [stinger_tx, stinger_rx] = tunesmith::sync::channel<mx::PendingStinger>();
    song.stingers = stinger_tx;
    song.mix = std::make_unique<mx::MasterMix>(std::move(layers), song.shared, 0, std::nullopt, std::nullopt,
                                               std::move(stinger_rx), mx::FollowerReceiver{});
    return song;
}

void send_stingers(Song &song, const std::vector<float> &stinger) {
    const std::uint64_t now = song.shared->position_frames();
    // Each stinger is 22050 frames long and they start 11025 apart, so at most two overlap, and
    // the last ends at now + 44100, the length of one MasterMixNext pass.
    for (std::uint64_t at : {now, now + 11025, now + 22050}) {
        song.stingers.send(mx::PendingStinger{stinger, at});
    }
}

void report(benchmark::State &state) {
    const auto frames = static_cast<double>(state.iterations() * frames_per_iteration);
    // Inverting the rate gives seconds per frame: 441000 frames in 0.1 s show as about 227 ns, and
    // as a realtime of 100.
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsRate);
}

void MasterMixNext(benchmark::State &state) {
    Song song = eight_layers();
    const std::vector<float> stinger = tone(22050, 880.0, 0.2f);
    for (auto _ : state) {
        state.PauseTiming();
        send_stingers(song, stinger);
        state.ResumeTiming();
        float sum = 0.0f;
        // next yields one channel's sample at a time, hence two calls per frame.
        for (std::size_t i = 0; i < frames_per_iteration * 2; ++i) {
            sum += *song.mix->next();
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state);
}
BENCHMARK(MasterMixNext)->Unit(benchmark::kMillisecond);

// The audio callback's whole path at 44100 Hz stereo float: sink, device mixer, conversion.
void OutputCallback(benchmark::State &state) {
    Song song = eight_layers();
    const std::vector<float> stinger = tone(22050, 880.0, 0.2f);
    mx::StingerSender stingers = song.stingers;
    std::shared_ptr<mx::SharedMix> shared = song.shared;
    // Declared before the sink and the converter built on it, so it is destroyed after them.
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.append(std::move(song.mix));
    sys::OutputConverter converter(mixer, sys::DeviceFormat{});
    std::vector<std::uint8_t> buffer(1024 * 2 * sizeof(float));
    for (auto _ : state) {
        state.PauseTiming();
        // The sink owns the mix by now. send_stingers uses only the shared state and the sender,
        // so the third member can be null.
        Song view{shared, stingers, nullptr};
        send_stingers(view, stinger);
        state.ResumeTiming();
        // Whole buffers only: 44100 frames take 44 fills of 1024.
        for (std::size_t done = 0; done < frames_per_iteration; done += 1024) {
            converter.fill(buffer);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // Rounded up in the same way as the loop, to 44 * 1024 = 45056 frames a pass. report would
    // count 44100, so the counters are set here.
    const auto frames =
        static_cast<double>(state.iterations() * ((frames_per_iteration + 1023) / 1024) * 1024);
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(OutputCallback)->Unit(benchmark::kMillisecond);

} // namespace
