#pragma once
// The cue notes of a soundtrack: synthesized apart, added to the clip in recorded order.
#include <cstddef>
#include <vector>

#include <tunesmith/synth/voice.hpp>

namespace zoomfray::audio::offline {

// A note is heard for at most 2 s.
inline constexpr std::size_t max_voice_frames = 88200;

// A voice placed on the clip: it starts at `start` and adds at most `frames` samples.
struct PlacedVoice {
    std::size_t start = 0;
    std::size_t frames = 0;
    tunesmith::synth::Voice voice;
};

// Adds each voice's samples to both channels of the interleaved stereo `out`, from its start frame on,
// voice by voice in list order, so the sums are the same however many threads synthesize them.
void add_voices(std::vector<float> &out, std::vector<PlacedVoice> voices);

} // namespace zoomfray::audio::offline
