/*
 * Turns the bounds of a reversed clamp into decimal text by hand, since printf has no conversion
 * for 128-bit integers, then prints them to standard error and aborts.
 */
#include "tallyn/clamp.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tallyn::detail {
namespace {

template <class T> std::string to_decimal(T value) {
    if (value == 0) {
        return "0";
    }
    const bool negative = value < 0;
    std::string digits;
    while (value != 0) {
        // The remainder of a negative value is negative or zero, so each digit is negated on its
        // own. Negating the whole value first would overflow at the type's minimum.
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    return negative ? "-" + digits : digits;
}

[[noreturn]] void stop(const std::string& min, const std::string& max) {
    std::fprintf(stderr, "min > max. min = %s, max = %s\n", min.c_str(), max.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void clamp_bounds_failed(long long min, long long max) { stop(to_decimal(min), to_decimal(max)); }
void clamp_bounds_failed(unsigned long long min, unsigned long long max) { stop(to_decimal(min), to_decimal(max)); }
void clamp_bounds_failed(int128 min, int128 max) { stop(to_decimal(min), to_decimal(max)); }
void clamp_bounds_failed(uint128 min, uint128 max) { stop(to_decimal(min), to_decimal(max)); }

} // namespace tallyn::detail
