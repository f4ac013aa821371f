#pragma once

namespace tunesmith::system {

// One stereo frame.
struct Frame {
    float left = 0.0f;
    float right = 0.0f;

    bool operator==(const Frame &) const = default;
};

} // namespace tunesmith::system
