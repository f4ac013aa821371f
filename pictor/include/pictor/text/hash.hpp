#pragma once
// The hashes of the text caches: 64-bit FNV-1a and SipHash-1-3.
#include <cstdint>
#include <span>
#include <string_view>

namespace pictor::text::hash {

inline constexpr std::uint64_t fnv_offset_basis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;

// 64-bit FNV-1a, fed piece by piece.
class Fnv1a {
public:
    void write(std::span<const std::uint8_t> bytes);
    void write_u8(std::uint8_t byte) { state_ = (state_ ^ byte) * fnv_prime; }
    void write_u16_le(std::uint16_t value);
    void write_u64_le(std::uint64_t value);
    std::uint64_t finish() const { return state_; }

private:
    std::uint64_t state_ = fnv_offset_basis;
};

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes);
// FNV-1a over the UTF-8 bytes of a text followed by one byte 0xFF.
std::uint64_t text_hash(std::string_view text);
// FNV-1a over the coordinate count (8 bytes, little-endian), then each coordinate (2 bytes, little-endian).
std::uint64_t coordinates_hash(std::span<const std::int16_t> coordinates);

// SipHash with c compression and d finalisation rounds; the keys are the two 64-bit halves of the key.
std::uint64_t siphash(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::span<const std::uint8_t> bytes);
inline std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
    return siphash(1, 3, k0, k1, bytes);
}

} // namespace pictor::text::hash
