/*
 * Evaluates basic wave shapes at an angle in radians, one sample per call and without state.
 */
#include <tunesmith/waveform.hpp>

#include <cmath>
#include <numbers>

namespace tunesmith::waveform {

namespace {
// The fractional part of θ/2π toward zero (negative for negative angles).
float cycle_fraction(float theta) {
    const float turns = theta / (2.0f * std::numbers::pi_v<float>);
    return turns - std::trunc(turns);
}
} // namespace

float sine(float theta) {
    return std::sin(theta);
}

float saw(float theta) {
    return 2.0f * cycle_fraction(theta) - 1.0f;
}

float triangle(float theta) {
    const float p = cycle_fraction(theta);
    // Three straight pieces that meet at the joints: 1 at a quarter turn, 0 at a half and -1 at
    // three quarters.
    if (p < 0.25f) {
        return 4.0f * p;
    }
    if (p < 0.75f) {
        return 2.0f - 4.0f * p;
    }
    return 4.0f * p - 4.0f;
}

float hard_square(float theta) {
    return cycle_fraction(theta) < 0.5f ? 1.0f : -1.0f;
}

float soft_square(float theta) {
    const float s = std::sin(theta);
    // The peak is 1.5 / 3 = 0.5, half that of the hard square.
    return 1.5f * s / (1.0f + 2.0f * std::fabs(s));
}

float hill(float theta) {
    // Runs from -1 at angle 0 to 1 at half a turn.
    return 2.0f * std::fabs(std::sin(theta / 2.0f)) - 1.0f;
}

} // namespace tunesmith::waveform
