#pragma once

#include <zoomfray/audio/cue.hpp>

namespace zoomfray::audio {

// A cue as a recording audio instance keeps it: the scale it was played at, then the cue.
struct Played {
    float scale = 1.0f;
    Cue cue;

    bool operator==(const Played &) const = default;
};

} // namespace zoomfray::audio
