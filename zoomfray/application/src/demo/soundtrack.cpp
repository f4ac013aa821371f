// The capture's soundtrack: the clips' offline audio end to end, each as long as its frames, scaled.
#include <zoomfray/demo/capture.hpp>

#include <zoomfray/audio/offline.hpp>

namespace zoomfray::demo {

namespace {

constexpr float soundtrack_gain = 0.8f;

} // namespace

std::expected<std::vector<float>, std::string> soundtrack(std::uint32_t fps, bool no_music,
                                                          std::span<const director::Record> records) {
    std::vector<float> samples;
    if (records.empty() || fps == 0) {
        return samples;
    }
    std::uint64_t total = 0;
    for (const director::Record &record : records) {
        total += std::uint64_t{record.frames} * audio::offline::sample_rate / fps;
    }
    samples.reserve(2 * total);
    // A song that several clips share is rendered once.
    audio::offline::MusicRenders renders;
    for (const director::Record &record : records) {
        const std::uint64_t frames = std::uint64_t{record.frames} * audio::offline::sample_rate / fps;
        auto clip = audio::offline::soundtrack(record.sounds, no_music ? std::nullopt : record.music,
                                               static_cast<std::size_t>(frames), renders);
        if (!clip) {
            return std::unexpected(std::move(clip.error()));
        }
        samples.insert(samples.end(), clip->begin(), clip->end());
    }
    for (float &sample : samples) {
        sample *= soundtrack_gain;
    }
    return samples;
}

} // namespace zoomfray::demo
