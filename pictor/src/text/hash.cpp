/*
 * Computes 64-bit FNV-1a and SipHash values over bytes, text and coordinate lists. Multi-byte
 * integers go in low byte first, so results do not depend on the machine's byte order. The FNV
 * functions each feed a fresh Fnv1a and finish it, while siphash loads eight-byte words and runs
 * them through a SipState.
 */
#include <pictor/text/hash.hpp>

#include <bit>

namespace pictor::text::hash {

void Fnv1a::write(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        write_u8(byte);
    }
}

void Fnv1a::write_u16_le(std::uint16_t value) {
    write_u8(static_cast<std::uint8_t>(value & 0xFFu));
    write_u8(static_cast<std::uint8_t>(value >> 8));
}

void Fnv1a::write_u64_le(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        write_u8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    Fnv1a h;
    h.write(bytes);
    return h.finish();
}

std::uint64_t text_hash(std::string_view text) {
    Fnv1a h;
    for (const char c : text) {
        h.write_u8(static_cast<std::uint8_t>(c));
    }
    // 0xFF cannot occur in valid UTF-8, so it marks the end of the text without being mistaken for
    // content.
    h.write_u8(0xFF);
    return h.finish();
}

std::uint64_t coordinates_hash(std::span<const std::int16_t> coordinates) {
    Fnv1a h;
    // The count goes first, so lists of different lengths start from different input.
    h.write_u64_le(static_cast<std::uint64_t>(coordinates.size()));
    for (const std::int16_t c : coordinates) {
        h.write_u16_le(static_cast<std::uint16_t>(c));
    }
    return h.finish();
}

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void compress(std::uint64_t m, int rounds) {
        v3 ^= m;
        for (int i = 0; i < rounds; ++i) {
            round();
        }
        v0 ^= m;
    }
};

// Takes at most eight bytes, since a ninth would shift by 64, which is undefined. An empty span
// gives 0.
std::uint64_t load_le(std::span<const std::uint8_t> bytes) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        m |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return m;
}

} // namespace

std::uint64_t siphash(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::span<const std::uint8_t> bytes) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        s.compress(load_le(bytes.subspan(i, 8)), c_rounds);
    }
    // The final word holds the 0 to 7 leftover bytes with the length's low byte on top: for 11
    // bytes, three leftovers fill bits 0 to 23 and 11 sits in bits 56 to 63. It is compressed even
    // for empty input.
    const std::uint64_t last =
        load_le(bytes.subspan(whole)) | (static_cast<std::uint64_t>(bytes.size() & 0xFFu) << 56);
    s.compress(last, c_rounds);
    s.v2 ^= 0xFF;
    for (int i = 0; i < d_rounds; ++i) {
        s.round();
    }
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

} // namespace pictor::text::hash
