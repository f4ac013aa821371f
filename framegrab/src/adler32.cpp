#include "adler32.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace framegrab::detail {
namespace {

constexpr std::uint32_t BASE = 65521;
// The most bytes whose sums fit 32 bits before the modulo: 255 n (n + 1) / 2 + (n + 1) (BASE - 1) < 2^32.
constexpr std::size_t NMAX = 5552;

} // namespace

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t *data, std::size_t size) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        std::size_t n = std::min(size, NMAX);
        size -= n;
#if defined(__SSE2__)
        // 16 bytes at a time: a gains their sum, b gains 16 a plus the bytes weighted 16 down to 1.
        const std::size_t blocks = n / 16;
        if (blocks > 0) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i first = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i second = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sum = zero, weighted = zero, earlier = zero;
            for (std::size_t i = 0; i < blocks; ++i) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * i));
                earlier = _mm_add_epi32(earlier, sum);
                sum = _mm_add_epi32(sum, _mm_sad_epu8(bytes, zero));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), first));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), second));
            }
            alignas(16) std::uint32_t lanes[3][4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[0]), sum);
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[1]), weighted);
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[2]), earlier);
            const std::uint64_t sums = std::uint64_t(lanes[0][0]) + lanes[0][2];
            const std::uint64_t weights = std::uint64_t(lanes[1][0]) + lanes[1][1] + lanes[1][2] + lanes[1][3];
            const std::uint64_t before = std::uint64_t(lanes[2][0]) + lanes[2][2];
            b = std::uint32_t((b + 16 * (blocks * std::uint64_t(a) + before) + weights) % BASE);
            a = std::uint32_t((a + sums) % BASE);
            data += 16 * blocks;
            n -= 16 * blocks;
        }
#endif
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= BASE;
        b %= BASE;
    }
    return (b << 16) | a;
}

} // namespace framegrab::detail
