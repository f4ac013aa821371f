#pragma once

#include <cstdint>

// The 32-bit mixer behind every seeded note variation, and its value as a number in -1..1.
namespace tunesmith::synth {

constexpr std::uint32_t seed_mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x21F0AAADu;
    x ^= x >> 15;
    x *= 0x735A2D97u;
    x ^= x >> 15;
    return x;
}

// 2 × (bits × 2^-32) − 1; the doubling is exact, so this equals the fused form.
inline float seed_unit(std::uint32_t bits) {
    return 2.0f * (static_cast<float>(bits) * 0x1p-32f) - 1.0f;
}

} // namespace tunesmith::synth
