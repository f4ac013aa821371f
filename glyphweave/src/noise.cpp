/*
 * Turns integers into repeatable pseudo-random values and smooth noise. A seed and a cell number
 * are hashed into one fixed value per cell, and noise1 blends the values at both ends of the cell
 * that holds x. Equal inputs give equal results, as nothing is stored between calls.
 */
#include <glyphweave/noise.hpp>

#include <cmath>

#include <tallyn/saturate.hpp>

namespace glyphweave::noise {

std::uint64_t hash(std::span<const std::uint64_t> values) {
    constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = golden;
    for (const std::uint64_t v : values) {
        // Folding in the running h makes the order of the values matter.
        std::uint64_t z = (h + golden) ^ v;
        z ^= z >> 30;
        z *= 0xBF58476D1CE4E5B9ull;
        z ^= z >> 27;
        z *= 0x94D049BB133111EBull;
        z ^= z >> 31;
        h = z;
    }
    return h;
}

namespace {

float lattice(std::uint64_t seed, std::uint64_t cell) {
    // The top 16 bits become a fraction below 1, exact in a float.
    const auto top = static_cast<float>(hash({seed, cell}) >> 48) * 0x1p-16f;
    return std::fma(top, 2.0f, -1.0f);
}

} // namespace

float noise1(std::uint64_t seed, float x) {
    const float floor = std::floor(x);
    // Two's complement, so the neighbour of the top cell wraps.
    const auto cell = static_cast<std::uint64_t>(tallyn::saturating_cast<std::int64_t>(floor));
    const float f = x - floor;
    const float a = lattice(seed, cell);
    const float b = lattice(seed, cell + 1);
    // The blend has zero slope at both ends, so the curve has no kinks where cells meet.
    const float smooth = f * f * std::fma(-f, 2.0f, 3.0f);
    return std::fma(b - a, smooth, a);
}

} // namespace glyphweave::noise
