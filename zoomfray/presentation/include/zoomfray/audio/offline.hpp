#pragma once
// The soundtrack of a captured clip, rendered in one go after its frames: the clip's music looped to its
// length plus every recorded cue at its time, faded in and out and soft-limited.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/played.hpp>

namespace zoomfray::audio::offline {

// A recorded cue stamped with the clip time it was played at, in seconds.
using StampedCue = std::pair<float, Played>;

inline constexpr std::uint32_t sample_rate = 44100;

// Songs rendered for earlier clips, by document and entry song, so that a later clip with the same music
// reuses the samples instead of rendering them again (the samples are the same either way).
class MusicRenders {
public:
    const std::vector<float> *find(const music::Music &choice) const;
    const std::vector<float> &keep(const music::Music &choice, std::vector<float> samples);

private:
    struct Entry {
        std::string document;
        std::string song;
        std::vector<float> samples;
    };
    std::vector<Entry> entries_;
};

// Interleaved stereo at 44100 Hz, exactly `frames` frames, or the text of the first failure.
std::expected<std::vector<float>, std::string>
soundtrack(std::span<const StampedCue> cues, const std::optional<music::Music> &choice, std::size_t frames);
// The same, taking a song's render from `renders` when it is there and keeping a new one there.
std::expected<std::vector<float>, std::string> soundtrack(std::span<const StampedCue> cues,
                                                          const std::optional<music::Music> &choice,
                                                          std::size_t frames, MusicRenders &renders);

// Each sample as its four little-endian bytes, in order.
std::vector<std::uint8_t> to_bytes(std::span<const float> samples);

} // namespace zoomfray::audio::offline
