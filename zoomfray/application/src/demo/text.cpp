/*
 * Turns user-typed text into values and values into printable text. Scanning and escaping go
 * through one decoder that yields a length of one for a malformed byte, so each loop moves on and
 * bad input never stops it. White space is judged by whole Unicode characters, while digits, case
 * folding and number syntax are plain ASCII. The splitting functions return views into the
 * caller's text, which must outlive them, and the parsers report bad input as an empty optional.
 * No function keeps state between calls.
 */
#include "demo/text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <runewise/utf8.hpp>
#include <zoomfray/assets/unicode.hpp>

namespace zoomfray::demo::text {
namespace {

using runewise::Decoded;

// Strict decoding, but a byte that starts no valid sequence is taken alone with its own value, which
// escaping shows as \xNN.
Decoded decode(std::string_view text, std::size_t at) {
    const Decoded d = runewise::decode(text, at);
    if (d.valid) {
        return d;
    }
    // Going through unsigned char keeps a byte such as 0xFF at 255 instead of a negative number.
    // The caller must pass an index inside the text.
    return {static_cast<unsigned char>(text[at]), 1, false};
}

// The length is set whatever the answer, since callers step over non-space characters with it too.
bool space_at(std::string_view text, std::size_t at, std::size_t &length) {
    const Decoded d = decode(text, at);
    length = d.length;
    return d.valid && assets::unicode::is_white_space(d.code);
}

// The byte length of the white space that ends the text, scanning back over whole characters.
std::size_t trailing_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        // Step back over at most three continuation bytes to the character's lead byte.
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        std::size_t length = 0;
        // The character must end exactly at `end`. For a space followed by a stray 0x80, the scan
        // steps back to the space, whose length of 1 falls short of 2, so the stray byte counts as
        // text and nothing is trimmed.
        if (!space_at(text, start, length) || start + length != end) {
            break;
        }
        end = start;
    }
    return text.size() - end;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional point and an optional exponent; at least one digit before the exponent.
bool is_decimal(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i, ++digits;
        }
    }
    // Digits on either side of the point count together, so "5." and ".5" pass while "." and "e5"
    // fail.
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) {
            ++i, ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
    }
    // Anything left over, such as the second point in "1.2.3", makes the text no number.
    return i == text.size();
}

} // namespace

namespace {

std::string escape(std::string_view text, bool quotes) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded d = decode(text, at);
        if (!d.valid) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned>(d.code));
        } else if (quotes && (d.code == '"' || d.code == '\\')) {
            out += '\\';
            out += static_cast<char>(d.code);
        } else if (d.code == '\n') {
            out += "\\n";
        } else if (d.code == '\r') {
            out += "\\r";
        } else if (d.code == '\t') {
            out += "\\t";
        } else if (d.code == 0) {
            out += "\\0";
        } else if (d.code < 0x20 || (d.code >= 0x7F && d.code <= 0x9F)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(d.code));
        } else {
            out.append(text.substr(at, d.length));
        }
        at += d.length;
    }
    return out;
}

} // namespace

std::string quoted(std::string_view text) {
    return "\"" + escape(text, true) + "\"";
}

// Backslashes pass through unchanged, so a real newline and a typed \n look the same in the
// result; it is for reading, not for turning back.
std::string without_controls(std::string_view text) {
    return escape(text, false);
}

std::string_view trim(std::string_view text) {
    std::size_t start = 0;
    std::size_t length = 0;
    while (start < text.size() && space_at(text, start, length)) {
        start += length;
    }
    // The front goes first, so a text of nothing but white space is already empty when its end is
    // scanned.
    text.remove_prefix(start);
    text.remove_suffix(trailing_space(text));
    return text;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    // The value npos means that no word is open; a run of several spaces therefore yields no empty
    // words.
    std::size_t word_start = std::string_view::npos;
    while (at < text.size()) {
        std::size_t length = 0;
        const bool space = space_at(text, at, length);
        if (space && word_start != std::string_view::npos) {
            out.push_back(text.substr(word_start, at - word_start));
            word_start = std::string_view::npos;
        } else if (!space && word_start == std::string_view::npos) {
            word_start = at;
        }
        at += length;
    }
    if (word_start != std::string_view::npos) {
        out.push_back(text.substr(word_start));
    }
    return out;
}

// Only the one white-space character is dropped: "a  b" with two spaces gives "a" and " b", and a
// leading space gives an empty first part.
std::pair<std::string_view, std::string_view> cut_at_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        if (space_at(text, at, length)) {
            return {text.substr(0, at), text.substr(at + length)};
        }
        at += length;
    }
    return {text, {}};
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after every digit also protects the 64-bit sum: before each multiplication the
        // value is at most 4294967295, so the next one is at most 42949672959.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint8_t> parse_u8(std::string_view text) {
    const auto value = parse_u32(text);
    if (!value || *value > 0xFF) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

std::optional<float> parse_float(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign is taken off first because neither `is_decimal` nor from_chars accepts a leading
    // plus. Only one is removed, so "+-1" fails.
    const float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity")) {
        return sign * INFINITY;
    }
    if (equals_ignoring_case(text, "nan")) {
        // Multiplying a NaN by the sign would not reliably set its sign bit; copysign does.
        return std::copysign(NAN, sign);
    }
    // This check settles the syntax before from_chars, which would otherwise stop quietly at the
    // first character it cannot use.
    if (!is_decimal(text)) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a float: the nearest float is an infinity or a zero (or a
        // subnormal the C library rounds for us).
        const std::string copy(text);
        // strtod needs a terminating null, which a view does not promise, hence the copy.
        value = static_cast<float>(std::strtod(copy.c_str(), nullptr));
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::string shortest(float value) {
    // Fixed notation can be long: the smallest subnormal, 1e-45, takes 47 characters ("0." and 45
    // decimals), which still fits.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

} // namespace zoomfray::demo::text
