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
        // 32 bytes at a time. Over the blocks j < m, byte i of block j counts 32 (m - j) - i times
        // towards b: 32 times the sum of the running sums, less each column's sum times i.
        const std::size_t blocks = n / 32;
        if (blocks > 0) {
            const __m128i zero = _mm_setzero_si128();
            __m128i sum = zero, sums = zero; // the bytes' sum, and the sum of the sums after each block
            __m128i weighted = zero;
            const __m128i w0 = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
            const __m128i w1 = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i w2 = _mm_setr_epi16(16, 17, 18, 19, 20, 21, 22, 23);
            const __m128i w3 = _mm_setr_epi16(24, 25, 26, 27, 28, 29, 30, 31);
            for (std::size_t done = 0; done < blocks;) {
                // Column sums in 16 bits, of at most 128 blocks so that they stay below 2^15.
                const std::size_t end = std::min(blocks, done + 128);
                __m128i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
                for (; done < end; ++done) {
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 32 * done));
                    const __m128i y =
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 32 * done + 16));
                    sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(x, zero), _mm_sad_epu8(y, zero)));
                    sums = _mm_add_epi32(sums, sum);
                    c0 = _mm_add_epi16(c0, _mm_unpacklo_epi8(x, zero));
                    c1 = _mm_add_epi16(c1, _mm_unpackhi_epi8(x, zero));
                    c2 = _mm_add_epi16(c2, _mm_unpacklo_epi8(y, zero));
                    c3 = _mm_add_epi16(c3, _mm_unpackhi_epi8(y, zero));
                }
                weighted =
                    _mm_add_epi32(weighted, _mm_add_epi32(_mm_madd_epi16(c0, w0), _mm_madd_epi16(c1, w1)));
                weighted =
                    _mm_add_epi32(weighted, _mm_add_epi32(_mm_madd_epi16(c2, w2), _mm_madd_epi16(c3, w3)));
            }
            alignas(16) std::uint32_t lanes[3][4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[0]), sum);
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[1]), sums);
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes[2]), weighted);
            const std::uint64_t total = std::uint64_t(lanes[0][0]) + lanes[0][2];
            const std::uint64_t running = std::uint64_t(lanes[1][0]) + lanes[1][2];
            const std::uint64_t columns =
                std::uint64_t(lanes[2][0]) + lanes[2][1] + lanes[2][2] + lanes[2][3];
            b = std::uint32_t((b + 32 * (blocks * std::uint64_t(a) + running) - columns) % BASE);
            a = std::uint32_t((a + total) % BASE);
            data += 32 * blocks;
            n -= 32 * blocks;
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
