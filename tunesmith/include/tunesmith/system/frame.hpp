#pragma once

namespace tunesmith::system {

// One stereo frame.
struct Frame {
    float left = 0.0f;
    float right = 0.0f;

    bool operator==(const Frame &) const = default;
};

// Stereo frames at 44100 per second, pulled one by one on the output thread.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual Frame next_frame() = 0;
};

} // namespace tunesmith::system
