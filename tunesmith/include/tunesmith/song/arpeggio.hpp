#pragma once

#include <vector>

namespace tunesmith::song::sound {

// Pitch offsets cycled at `rate` steps per second; no offsets means no arpeggio.
struct Arpeggio {
    std::vector<float> offsets;
    float rate = 0.0f;

    bool operator==(const Arpeggio &) const = default;
};

} // namespace tunesmith::song::sound
