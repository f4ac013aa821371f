#pragma once

#include <string>

namespace tunesmith::song {

// A motif played with a sound over the change to another song.
struct JumpTransition {
    std::string motif;
    std::string sound;

    bool operator==(const JumpTransition &) const = default;
};

} // namespace tunesmith::song
