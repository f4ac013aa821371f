#pragma once
// Integer hashes, the seeded random streams of effect elements, and one-dimensional value noise.
#include <cstdint>
#include <initializer_list>
#include <span>

namespace glyphweave::noise {

// The 32-bit mixer behind every random choice of the effects (wrapping arithmetic).
constexpr std::uint32_t mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// A sequence of unit draws from one 32-bit state: each draw steps the state and gives 24 bits in 0..1.
class Stream {
public:
    // Starts from the state itself; the state is never a draw.
    explicit constexpr Stream(std::uint32_t state) : state_(state) {}
    // The stream of element `index` of an effect seeded with `seed`, named by `salt`.
    static constexpr Stream element(std::uint32_t seed, std::uint32_t index, std::uint32_t salt) {
        const std::uint32_t key = mix32(seed ^ 0x9E3779B9u) ^ (index * 0x85EBCA6Bu);
        return Stream(mix32(key ^ salt));
    }

    constexpr std::uint32_t next_bits() {
        state_ = mix32(state_ + 0x6D2B79F5u);
        return state_;
    }
    // In 0..1, 1 excluded.
    constexpr float next() { return static_cast<float>(next_bits() >> 8) * 0x1p-24f; }
    // min + (max - min) u, the difference taken in 32-bit floats.
    constexpr float range(float min, float max) { return min + (max - min) * next(); }

private:
    std::uint32_t state_;
};

// The values folded with the SplitMix64 finaliser; 0x9E3779B97F4A7C15 for none.
std::uint64_t hash(std::span<const std::uint64_t> values);
inline std::uint64_t hash(std::initializer_list<std::uint64_t> values) {
    return hash(std::span<const std::uint64_t>(values.begin(), values.size()));
}

// Smooth value noise in -1..1 through a hashed lattice value at every whole number; NaN for a NaN or
// infinite x.
float noise1(std::uint64_t seed, float x);

} // namespace glyphweave::noise
