// The one-pole filters: lowpass, highpass and the two-band shelf built on the lowpass.
#include "effect_kernels.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "effect_math.hpp"

namespace tunesmith::track::player::effects {

namespace {

// The pole of a one-pole filter at `cutoff` hertz; a negative or NaN cutoff counts as 0 (pole 1).
float pole(float cutoff, float sample_rate) {
    return std::exp(-2.0f * std::numbers::pi_v<float> * at_least(cutoff, 0.0f) / sample_rate);
}

} // namespace

void lowpass(std::span<float> buffer, float cutoff, float sample_rate) {
    const float a = pole(cutoff, sample_rate);
    const float b = 1.0f - a;
    std::array<float, 2> s{};
    const std::size_t samples = buffer.size() / 2 * 2;
    for (std::size_t i = 0; i < samples; i += 2) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            s[ch] = s[ch] + b * (buffer[i + ch] - s[ch]);
            buffer[i + ch] = s[ch];
        }
    }
}

void highpass(std::span<float> buffer, float cutoff, float sample_rate) {
    const float a = pole(cutoff, sample_rate);
    std::array<float, 2> previous_in{};
    std::array<float, 2> previous_out{};
    const std::size_t samples = buffer.size() / 2 * 2;
    for (std::size_t i = 0; i < samples; i += 2) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const float x = buffer[i + ch];
            previous_out[ch] = a * (previous_out[ch] + x - previous_in[ch]);
            previous_in[ch] = x;
            buffer[i + ch] = previous_out[ch];
        }
    }
}

void equalize(std::span<float> buffer, const song::note::Effect::Eq &eq, float sample_rate) {
    const float gl = std::pow(10.0f, eq.low_db / 20.0f);
    const float gh = std::pow(10.0f, eq.high_db / 20.0f);
    constexpr float unity = 0x1p-23f;
    if (std::fabs(gl - 1.0f) < unity && std::fabs(gh - 1.0f) < unity) {
        return;
    }
    // In double so that two huge frequencies cannot overflow their sum.
    // Frequencies below 1 Hz count as 1, as the effect line reads them (below 0 the pole would grow).
    const double low = std::fmax(static_cast<double>(eq.low_freq), 1.0);
    const double high = std::fmax(static_cast<double>(eq.high_freq), 1.0);
    const double crossover = (low + high) / 2.0;
    // Gains or a crossover without a finite value would fill the buffer with NaN: the band split is skipped.
    if (!std::isfinite(gl) || !std::isfinite(gh) || !std::isfinite(crossover)) {
        return;
    }
    const auto a =
        static_cast<float>(std::exp(-2.0 * std::numbers::pi * crossover / static_cast<double>(sample_rate)));
    const float b = 1.0f - a;
    const float band = gl - gh;
    std::array<float, 2> s{};
    const std::size_t samples = buffer.size() / 2 * 2;
    for (std::size_t i = 0; i < samples; i += 2) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const float x = buffer[i + ch];
            s[ch] = s[ch] + b * (x - s[ch]);
            buffer[i + ch] = gh * x + band * s[ch];
        }
    }
}

} // namespace tunesmith::track::player::effects
