#pragma once
// Clamping, max and min of every integer width.
#include <concepts>
#include <type_traits>

namespace tallyn {

// 128-bit integers (a GNU extension; -Wpedantic accepts them through __extension__).
__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

template <class T>
concept Integer = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, int128> ||
                  std::is_same_v<T, uint128>;

namespace detail {
// Stops the program: clamping with min > max is a programming error.
[[noreturn]] void clamp_bounds_failed(long long min, long long max);
[[noreturn]] void clamp_bounds_failed(unsigned long long min, unsigned long long max);
[[noreturn]] void clamp_bounds_failed(int128 min, int128 max);
[[noreturn]] void clamp_bounds_failed(uint128 min, uint128 max);

template <Integer T> [[noreturn]] void fail(T min, T max) {
    if constexpr (sizeof(T) > 8) {
        clamp_bounds_failed(min, max);
    } else if constexpr (std::is_signed_v<T>) {
        clamp_bounds_failed(static_cast<long long>(min), static_cast<long long>(max));
    } else {
        clamp_bounds_failed(static_cast<unsigned long long>(min), static_cast<unsigned long long>(max));
    }
}
} // namespace detail

template <Integer T> constexpr T clamp(T self, T min, T max) {
    if (min > max) {
        detail::fail(min, max);
    }
    if (self < min) {
        return min;
    }
    return self < max ? self : max;
}

// On a tie both keep self.
template <Integer T> constexpr T max(T self, T other) { return self < other ? other : self; }
template <Integer T> constexpr T min(T self, T other) { return other < self ? other : self; }

} // namespace tallyn
