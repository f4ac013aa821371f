#pragma once

#include <string>

namespace tunesmith::song {

// A text shown from `beat` on while its song plays.
struct Subtitle {
    std::string text;
    float beat = 0.0f;

    bool operator==(const Subtitle &) const = default;
};

} // namespace tunesmith::song
