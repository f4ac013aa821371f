#include <tunesmith/synth/table_sample.hpp>

#include <cmath>
#include <numbers>

namespace tunesmith::synth {

float table_sample(std::span<const float> table, float theta) {
    if (table.empty()) {
        return 0.0f;
    }
    constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
    float u = std::fmod(theta, two_pi);
    if (u < 0.0f) {
        u += two_pi;
    }
    const std::size_t n = table.size();
    const float pos = static_cast<float>(n) * u / two_pi;
    // A NaN position (from an infinite or NaN angle) must not become an index; it stays NaN below.
    const float whole = pos >= 0.0f ? std::floor(pos) : 0.0f;
    const std::size_t i = whole < static_cast<float>(n - 1) ? static_cast<std::size_t>(whole) : n - 1;
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    return table[i] + (table[j] - table[i]) * (pos - static_cast<float>(i));
}

} // namespace tunesmith::synth
