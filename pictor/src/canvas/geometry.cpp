/*
 * Measures, skews and hashes a 2D affine transform held as six floats.
 */
#include <pictor/geometry.hpp>

#include <bit>
#include <cmath>
#include <initializer_list>

namespace pictor::geometry {

// Mean length of the rows (a, c) and (b, d): lengths 5 and 1 give 3.
float Transform2D::average_scale() const {
    const float sx = std::sqrt(a * a + c * c);
    const float sy = std::sqrt(b * b + d * d);
    return static_cast<float>((static_cast<double>(sx) + static_cast<double>(sy)) * 0.5);
}

void Transform2D::skew_x(float angle) {
    const float t = std::tan(angle);
    a += b * t;
    c += d * t;
    e += f * t;
}

// FNV-1a over the floats' bits, low byte first, so 0.0 and -0.0 give different keys.
std::uint64_t Transform2D::cache_key() const {
    constexpr std::uint64_t offset_basis = 0xcbf29ce484222325ull;
    constexpr std::uint64_t prime = 0x100000001b3ull;
    std::uint64_t hash = offset_basis;
    for (const float value : {a, b, c, d, e, f}) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            hash ^= bits & 0xffu;
            hash *= prime;
            bits >>= 8;
        }
    }
    return hash;
}

} // namespace pictor::geometry
