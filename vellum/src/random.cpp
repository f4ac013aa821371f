/*
 * Turns three integers into a repeatable float from 0 up to but not including 1, and hashes text
 * to 32 bits, with no state kept between calls.
 */
#include <vellum/random.hpp>

namespace vellum::random {

namespace {

constexpr std::uint32_t golden = 2654435769u; // 0x9E3779B9

constexpr std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 569420461u; // 0x21F0AAAD
    x ^= x >> 15;
    x *= 1935289751u; // 0x735A2D97
    x ^= x >> 15;
    return x;
}

} // namespace

float unit(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // mix maps 0 to 0; adding golden moves a zero input off that fixed point.
    std::uint32_t h = mix(c + golden);
    h = mix((b ^ h) + golden);
    h = mix((a ^ h) + golden);
    // 24 bits scaled by 2^-24: exact in a float.
    return static_cast<float>(h >> 8) * 0x1p-24f;
}

std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace vellum::random
