/*
 * Converts the save file's numbers to and from text, independent of the locale. For a float,
 * parse_f32 takes off the sign and handles the words, scan_decimal checks the shape, and
 * from_chars does the conversion. The scan also yields the power of the first digit, which settles
 * results that from_chars reports as out of range. format_f32 goes the other way and rearranges
 * scientific digits into a form that parse_f32 reads back.
 */
#include "save/numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zoomfray::save::numbers {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only `text` is folded, so `lower` must already be in lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

// The shape of an unsigned decimal, with what deciding overflow against underflow needs.
struct Decimal {
    // Power of ten of the first non-zero digit, exponent included (saturated); none when every digit
    // is zero.
    std::optional<std::int64_t> magnitude;
};

// Checks digits [. digits] [e|E [sign] digits] with at least one mantissa digit.
std::optional<Decimal> scan_decimal(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    std::int64_t integer_significant = 0; // significant digits before the point
    std::int64_t leading_fraction_zeros = 0;
    bool seen_nonzero = false;
    while (i < text.size() && is_digit(text[i])) {
        // Leading zeros do not count, but zeros after the first other digit do: "0120" has 3
        // significant digits.
        if (text[i] != '0' || seen_nonzero) {
            seen_nonzero = true;
            ++integer_significant;
        }
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            // Only zeros ahead of the first non-zero digit shift the magnitude: "0.0012" counts 2
            // and "1.002" counts none.
            if (!seen_nonzero) {
                if (text[i] == '0') {
                    ++leading_fraction_zeros;
                } else {
                    seen_nonzero = true;
                }
            }
            ++i, ++digits;
        }
    }
    // "5." and ".5" pass, while "." and "e5" have no mantissa digit and are refused.
    if (digits == 0) {
        return std::nullopt;
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        std::size_t exponent_digits = 0;
        // Capping at each digit keeps an exponent of any length from overflowing, since ten times
        // the cap still fits in 64 bits. The digits are still consumed, so the shape is checked to
        // the end.
        constexpr std::int64_t saturated = std::int64_t{1} << 40;
        while (i < text.size() && is_digit(text[i])) {
            exponent = std::min(saturated, exponent * 10 + (text[i] - '0'));
            ++i, ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return std::nullopt;
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    Decimal decimal;
    if (seen_nonzero) {
        // The first significant digit of "123.4" stands at power 2 and that of "0.0012" at -3.
        // With an exponent, "0.0012e45" comes to 42.
        const std::int64_t first =
            integer_significant > 0 ? integer_significant - 1 : -leading_fraction_zeros - 1;
        decimal.magnitude = first + exponent;
    }
    return decimal;
}

} // namespace

std::optional<float> parse_f32(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading "+". A second sign,
    // as in "+-1", then fails in scan_decimal.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    float value = 0.0f;
    if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
        value = std::numeric_limits<float>::infinity();
    } else if (equals_ignoring_ascii_case(text, "nan")) {
        value = std::numeric_limits<float>::quiet_NaN();
    } else {
        const auto decimal = scan_decimal(text);
        if (!decimal) {
            return std::nullopt;
        }
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        // from_chars leaves the value untouched on this error, so it has to be set here: "1e40"
        // has magnitude 40 and gives infinity, "1e-50" has -50 and gives zero.
        if (error == std::errc::result_out_of_range) {
            // Out of range means the nearest float is an infinity (large) or a zero (tiny); every
            // float lies between 1e-46 and 1e39, so the power of the first digit tells which.
            value = decimal->magnitude && *decimal->magnitude >= 0 ? std::numeric_limits<float>::infinity()
                                                                   : 0.0f;
        } else if (error != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
    }
    // Negating at the end also covers infinity and keeps the sign of "-0".
    return negative ? -value : value;
}

std::optional<std::size_t> parse_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Tested after the sign is removed, so a lone "+" is refused too.
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::size_t>(c - '0');
        // The test comes before the multiplication, which would wrap around. With a 64-bit size,
        // 1844674407370955161 may still take the digit 5, which gives the maximum, but not 6.
        if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::string format_f32(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The shortest round-trip digits come in scientific form "d.ddde±x"; lay them out positionally.
    std::array<char, 64> buffer{};
    const float magnitude = std::fabs(value);
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    std::string digits;
    // Dropping the point leaves the bare digits: "1.25e-03" gives "125", with the exponent -3 read
    // below.
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view exponent_text = text.substr(e + 1);
    const bool negative_exponent = exponent_text.front() == '-';
    // The sign is skipped and applied by hand, as from_chars would refuse the "+" that to_chars
    // writes.
    std::from_chars(exponent_text.data() + 1, exponent_text.data() + exponent_text.size(), exponent);
    if (negative_exponent) {
        exponent = -exponent;
    }
    // signbit also catches negative zero, which a comparison with 0 would miss, so it is written
    // as "-0".
    std::string out = std::signbit(value) ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // A whole number, padded with zeros up to its power: 1200 has digits "12" and exponent 3, so 2
    // zeros follow.
    if (exponent >= count - 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // Below 1, zeros fill the gap after the point: 0.0012 has exponent -3, so 2 zeros come
        // before "12".
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

} // namespace zoomfray::save::numbers
