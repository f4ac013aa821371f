/*
 * Tracks a playback position in an interleaved buffer with two samples per frame and an optional
 * loop point. Callers pass frames, while loop_start and position are sample indices, so twice()
 * converts on the way in.
 */
#include <tunesmith/track/mixer/mixer_layer.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace tunesmith::track::mixer {

namespace {

// Saturates instead of wrapping, so a huge frame number lands past the end of the buffer and not
// near its start.
std::uint64_t twice(std::uint64_t frame) {
    return frame > std::numeric_limits<std::uint64_t>::max() / 2 ? std::numeric_limits<std::uint64_t>::max()
                                                                 : frame * 2;
}

} // namespace

MixerLayer::MixerLayer(std::vector<float> buffer, std::optional<std::uint64_t> loop_start_frame,
                       std::uint64_t start_frame)
    : samples(std::move(buffer)) {
    if (loop_start_frame) {
        loop_start =
            static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), twice(*loop_start_frame)));
    }
    seek_frame(start_frame);
}

void MixerLayer::seek_frame(std::uint64_t start_frame) {
    const std::uint64_t length = samples.size();
    std::uint64_t s = twice(start_frame);
    // An empty loop is excluded because the modulo would divide by zero. With length 8 and
    // loop_start 2, frame 5 gives s = 10 and wraps to 2 + (10 - 8) % 6 = 4.
    if (loop_start && *loop_start < length && s >= length) {
        s = *loop_start + (s - length) % (length - *loop_start);
    }
    position = static_cast<std::size_t>(std::min(length, s));
}

bool MixerLayer::has_more() const {
    const std::size_t length = samples.size();
    // The + 1 asks for a whole pair of samples, so a single trailing sample does not count as
    // more.
    return (loop_start && *loop_start + 1 < length) || position + 1 < length;
}

} // namespace tunesmith::track::mixer
