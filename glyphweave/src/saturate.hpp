#pragma once
// Float-to-integer conversions that never overflow: NaN gives 0, values out of range the nearest
// bound, the rest truncate toward zero.
#include <cmath>
#include <cstdint>
#include <limits>

namespace glyphweave::detail {

template <class I> I saturate(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    // The bounds as floats: max() rounds up to 2^31, 2^32 or 2^63, which is already out of range.
    constexpr float lo = static_cast<float>(std::numeric_limits<I>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<I>::max());
    if (v <= lo) {
        return std::numeric_limits<I>::min();
    }
    if (v >= hi) {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(v);
}

inline std::int32_t to_i32(float v) {
    return saturate<std::int32_t>(v);
}
inline std::int64_t to_i64(float v) {
    return saturate<std::int64_t>(v);
}
inline std::uint32_t to_u32(float v) {
    return saturate<std::uint32_t>(v);
}

} // namespace glyphweave::detail
