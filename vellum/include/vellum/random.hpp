#pragma once
// The pseudo-random numbers of shape documents: one seeded integer hash of three numbers, and the
// hash that turns point names into numbers.
#include <cstdint>
#include <string_view>

namespace vellum::random {

// A float in [0, 1) with 24 bits of resolution; the seed goes in `a`, the item in `b`, the draw
// number in `c`.
float unit(std::uint32_t a, std::uint32_t b, std::uint32_t c);

// The 32-bit FNV-1a hash of the bytes of the text.
std::uint32_t fnv1a(std::string_view text);

} // namespace vellum::random
