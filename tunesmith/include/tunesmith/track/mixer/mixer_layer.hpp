#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tunesmith::track::mixer {

// One rendered layer in the mixer. Positions count samples (two per frame) and never pass the length.
struct MixerLayer {
    // With a loop start frame the layer loops: past the buffer's end it resumes at `loop_start`.
    MixerLayer(std::vector<float> samples, std::optional<std::uint64_t> loop_start_frame,
               std::uint64_t start_frame);

    // Where a layer made for `start_frame` would start: a looping layer started past its end wraps into
    // its loop.
    void seek_frame(std::uint64_t start_frame);
    // A layer has more to play while a whole frame is left, or while it loops over at least one frame.
    bool has_more() const;

    std::optional<std::size_t> loop_start;
    std::vector<float> samples;
    std::size_t position = 0;
};

} // namespace tunesmith::track::mixer
