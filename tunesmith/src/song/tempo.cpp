#include <tunesmith/song/tempo.hpp>

#include <cmath>

namespace tunesmith::song {

namespace {
// Ratios this close to 1 are a constant tempo; the ramp formulas lose all precision there.
constexpr float constant_threshold = 0.0001f;
} // namespace

float Tempo::seconds_at(float beat) const {
    const float bps = bpm / 60.0f;
    const float k = end_ratio - 1.0f;
    if (std::fabs(k) < constant_threshold) {
        return beat / bps;
    }
    return (length / (bps * k)) * std::log1p(k * beat / length);
}

float Tempo::beat_at(float seconds) const {
    const float bps = bpm / 60.0f;
    const float k = end_ratio - 1.0f;
    if (std::fabs(k) < constant_threshold) {
        return bps * seconds;
    }
    return (length / k) * std::expm1(bps * seconds * k / length);
}

float Tempo::span_seconds(float start, float beats) const {
    return seconds_at(start + beats) - seconds_at(start);
}

} // namespace tunesmith::song
