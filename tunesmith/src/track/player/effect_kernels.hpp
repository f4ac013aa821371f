#pragma once
// One pass of each effect over an interleaved stereo buffer, in place. Only whole frames are processed;
// a trailing half frame is left as it is. Each pass starts from zero state.
#include <cstdint>
#include <span>

#include <tunesmith/song/effect.hpp>

namespace tunesmith::track::player::effects {

void lowpass(std::span<float> buffer, float cutoff, float sample_rate);
void highpass(std::span<float> buffer, float cutoff, float sample_rate);
void equalize(std::span<float> buffer, const song::note::Effect::Eq &eq, float sample_rate);
void echo(std::span<float> buffer, const song::note::Effect::Echo &echo, float sample_rate);
void tremolo(std::span<float> buffer, const song::note::Effect::Tremolo &tremolo, float sample_rate);
void bitcrush(std::span<float> buffer, std::uint8_t bits);
void compress(std::span<float> buffer, const song::note::Effect::Compressor &compressor, float sample_rate);

} // namespace tunesmith::track::player::effects
