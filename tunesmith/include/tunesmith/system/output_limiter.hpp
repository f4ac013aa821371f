#pragma once

#include <tunesmith/system/frame.hpp>

namespace tunesmith::system {

// Keeps the sum of everything the output plays inside full scale. The device mixer adds the music, whose
// own mix is soft-clipped, to every cue voice with no headroom, so a busy moment sums past ±1. An
// envelope of the frame's peak (rising in a quarter of a millisecond, falling in a tenth of a second) sets a
// gain that brings the peak back to the threshold, and what passes above the threshold in the envelope's rise
// is bent smoothly towards the ceiling. Frames that stay within the threshold pass unchanged, bit for bit.
class OutputLimiter final : public FrameSource {
public:
    static constexpr float threshold = 0.8f;
    static constexpr float ceiling = 0.98f; // about -0.18 dBFS

    explicit OutputLimiter(FrameSource &input) : input_(&input) {}

    Frame next_frame() override;

private:
    FrameSource *input_;
    float envelope_ = 0.0f;
};

} // namespace tunesmith::system
