#include "audio/offline_voices.hpp"

#include <algorithm>
#include <atomic>
#include <span>
#include <system_error>
#include <thread>

namespace zoomfray::audio::offline {

namespace {

// Voices synthesized at once: bounds the samples held before they are added (at most 2 s each).
constexpr std::size_t batch_voices = 64;
constexpr std::size_t fill_chunk = 4096;

std::vector<float> synthesize(PlacedVoice &placed) {
    std::vector<float> samples;
    while (samples.size() < placed.frames) {
        const std::size_t have = samples.size();
        samples.resize(std::min(placed.frames, have + fill_chunk));
        const std::size_t got = placed.voice.fill(std::span(samples).subspan(have));
        if (have + got < samples.size()) {
            samples.resize(have + got);
            break;
        }
    }
    return samples;
}

// Each voice of the batch into its own buffer, on up to one thread per core.
std::vector<std::vector<float>> synthesize_batch(std::span<PlacedVoice> batch) {
    std::vector<std::vector<float>> samples(batch.size());
    const std::size_t workers =
        std::min<std::size_t>(batch.size(), std::max(1u, std::thread::hardware_concurrency()));
    if (workers <= 1) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            samples[i] = synthesize(batch[i]);
        }
        return samples;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < batch.size(); i = next++) {
            samples[i] = synthesize(batch[i]);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 1; t < workers; ++t) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error &) {
                // No thread to be had: the ones running and this one share what is left.
                break;
            }
        }
        work();
    }
    return samples;
}

} // namespace

void add_voices(std::vector<float> &out, std::vector<PlacedVoice> voices) {
    for (std::size_t first = 0; first < voices.size(); first += batch_voices) {
        const std::size_t count = std::min(batch_voices, voices.size() - first);
        const auto samples = synthesize_batch(std::span(voices).subspan(first, count));
        for (std::size_t i = 0; i < count; ++i) {
            float *frame = out.data() + 2 * voices[first + i].start;
            for (const float sample : samples[i]) {
                frame[0] += sample;
                frame[1] += sample;
                frame += 2;
            }
        }
    }
}

} // namespace zoomfray::audio::offline
