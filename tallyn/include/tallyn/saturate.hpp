#pragma once
// The one float-to-integer conversion: truncation toward zero, saturating at the integer's bounds.
#include <concepts>
#include <limits>

#include <tallyn/clamp.hpp>

namespace tallyn {

namespace detail {
// std::numeric_limits knows nothing of the 128-bit integers in strict ISO mode.
template <Integer T> constexpr bool is_signed_integer = T(-1) < T(0);
template <Integer T>
constexpr int value_bits = static_cast<int>(sizeof(T)) * 8 - (is_signed_integer<T> ? 1 : 0);
template <Integer T> constexpr T max_of() {
    T max = 0;
    for (int i = 0; i < value_bits<T>; ++i) {
        max = static_cast<T>(max * 2 + 1);
    }
    return max;
}
template <Integer T> constexpr T min_of() {
    return is_signed_integer<T> ? static_cast<T>(-max_of<T>() - 1) : T(0);
}

// 2^digits of T as an F; infinity when F cannot hold it (2^128 as a float), which still bounds every
// finite F correctly.
template <Integer T, std::floating_point F> constexpr F two_to_the_digits() {
    F power = 1;
    for (int i = 0; i < value_bits<T>; ++i) {
        if (power > std::numeric_limits<F>::max() / 2) {
            return std::numeric_limits<F>::infinity();
        }
        power *= 2;
    }
    return power;
}
} // namespace detail

// `value` truncated toward zero to T: NaN gives 0, anything below T's range its minimum, anything above
// its maximum (infinities included).
template <Integer T, std::floating_point F> constexpr T saturating_cast(F value) {
    if (value != value) {
        return 0;
    }
    constexpr F upper = detail::two_to_the_digits<T, F>();
    if (value >= upper) {
        return detail::max_of<T>();
    }
    if constexpr (detail::is_signed_integer<T>) {
        // The minimum, −2^digits, is exact in F.
        if (value <= -upper) {
            return detail::min_of<T>();
        }
    } else if (!(value > F(0))) {
        return 0;
    }
    return static_cast<T>(value);
}

} // namespace tallyn
