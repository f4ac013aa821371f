/*
 * Generates repeatable pseudo-random numbers from a 32-bit state: element derives a starting state
 * from seed, index and salt, and each draw advances and mixes it.
 */
#pragma once
// TEMPORARY stand-in until glyphweave lands: same interface as glyphweave::noise::Stream.
#include <cstdint>

namespace zoomfray::fx::backdrop {

constexpr std::uint32_t mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

class Stream {
public:
    explicit constexpr Stream(std::uint32_t state) : state_(state) {}
    static constexpr Stream element(std::uint32_t seed, std::uint32_t index, std::uint32_t salt) {
        const std::uint32_t key = mix32(seed ^ 0x9E3779B9u) ^ (index * 0x85EBCA6Bu);
        return Stream(mix32(key ^ salt));
    }
    // mix32 sends 0 to 0, so without the added constant a zero state would stay stuck.
    constexpr std::uint32_t next_bits() {
        state_ = mix32(state_ + 0x6D2B79F5u);
        return state_;
    }
    // Keeps the top 24 bits, which a float holds exactly, so results run from 0 to 1 - 2^-24 and
    // never reach 1.
    constexpr float next() { return static_cast<float>(next_bits() >> 8) * 0x1p-24f; }
    constexpr float range(float min, float max) { return min + (max - min) * next(); }

private:
    std::uint32_t state_;
};

} // namespace zoomfray::fx::backdrop
