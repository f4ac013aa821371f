// The gain effects: tremolo, bitcrusher and compressor.
#include "effect_kernels.hpp"

#include <cmath>
#include <numbers>

#include "effect_math.hpp"

namespace tunesmith::track::player::effects {

void tremolo(std::span<float> buffer, const song::note::Effect::Tremolo &tremolo, float sample_rate) {
    const float depth = clamped(tremolo.depth, 0.0f, 1.0f);
    const float steady = 1.0f - depth;
    // A rate with no value (NaN or infinite) would turn every sample into NaN: it holds still instead.
    const float rate = std::isfinite(tremolo.rate) ? tremolo.rate : 0.0f;
    const std::size_t frames = buffer.size() / 2;
    for (std::size_t k = 0; k < frames; ++k) {
        const float phase = 2.0f * std::numbers::pi_v<float> * rate * static_cast<float>(k) / sample_rate;
        const float gain = steady + depth * (0.5f * std::sin(phase) + 0.5f);
        buffer[2 * k] *= gain;
        buffer[2 * k + 1] *= gain;
    }
}

void bitcrush(std::span<float> buffer, std::uint8_t bits) {
    const unsigned b = bits == 0 ? 1u : (bits > 16 ? 16u : bits);
    const auto steps = static_cast<float>(1u << b);
    const std::size_t samples = buffer.size() / 2 * 2;
    for (std::size_t i = 0; i < samples; ++i) {
        // std::round takes halves away from zero.
        buffer[i] = std::round(buffer[i] * steps) / steps;
    }
}

void compress(std::span<float> buffer, const song::note::Effect::Compressor &compressor, float sample_rate) {
    // Threshold and ratio are held to the record's ranges again here so that a hand-built record with
    // a ratio below 1 or a NaN cannot expand or poison the signal.
    const float threshold = clamped(compressor.threshold, 0.0f, 1.0f);
    const float ratio = at_least(compressor.ratio, 1.0f);
    const float attack = at_least(compressor.attack, 0.0001f);
    const float release = at_least(compressor.release, 0.0001f);
    const float attack_k = std::exp(-1.0f / (attack * sample_rate));
    const float release_k = std::exp(-1.0f / (release * sample_rate));
    float gain = 1.0f;
    const std::size_t frames = buffer.size() / 2;
    for (std::size_t k = 0; k < frames; ++k) {
        float &left = buffer[2 * k];
        float &right = buffer[2 * k + 1];
        // fmax ignores a NaN sample, so the level stays a number.
        const float level = std::fmax(std::fmax(std::fabs(left), std::fabs(right)), 0x1p-23f);
        const float target = level > threshold ? (threshold + (level - threshold) / ratio) / level : 1.0f;
        // The factor is k itself: the gain covers most of the way to the target each frame.
        const float k_factor = gain > target ? attack_k : release_k;
        gain = gain + (target - gain) * k_factor;
        left *= gain;
        right *= gain;
    }
}

} // namespace tunesmith::track::player::effects
