/*
 * Reads floats and edge-relative coordinates from text, giving an empty optional for text that
 * does not fit. number strips the sign, tries the words for infinity and not-a-number, lets
 * decimal_form check the spelling and only then converts with std::from_chars. decimal_form also
 * measures the size of the value, which number needs when the conversion is out of range.
 * coordinate tries number on the whole word first, then splits the word into an edge name and a
 * signed offset.
 */
#include <vellum/number.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace vellum::parse {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only text is lowered, so word must be passed in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The decimal grammar, checked before any conversion. `magnitude` is the position of the first
// non-zero digit relative to the point, plus the exponent: positive means at least 1 in size.
bool decimal_form(std::string_view text, long long &magnitude, bool &all_zero) {
    std::size_t i = 0;
    std::size_t digits = 0;
    long long first_nonzero = 0; // digits before the point up to the first non-zero, negative after
    bool seen_nonzero = false;
    long long integer_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        if (seen_nonzero || text[i] != '0') {
            if (!seen_nonzero) {
                seen_nonzero = true;
            }
            ++integer_digits;
        }
        ++i;
        ++digits;
    }
    if (seen_nonzero) {
        // 250 gives 3 and 007 gives 1, since leading zeros are not counted.
        first_nonzero = integer_digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        long long position = 0;
        while (i < text.size() && is_digit(text[i])) {
            --position;
            if (!seen_nonzero && text[i] != '0') {
                seen_nonzero = true;
                // In 0.005 the 5 is at position -3, which gives -2; in 0.5 it gives 0, so without
                // an exponent a value below 1 is never positive.
                first_nonzero = position + 1;
            }
            ++i;
            ++digits;
        }
    }
    // Rejects empty text and a lone point, while "5." and ".5" both pass.
    if (digits == 0) {
        return false;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) {
            // Further exponent digits are still consumed but no longer added, so the exponent
            // stays below 10'000'000'000 and cannot overflow.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return false;
    }
    all_zero = !seen_nonzero;
    magnitude = first_nonzero + exponent;
    return true;
}

} // namespace

std::optional<float> number(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        // std::from_chars accepts no leading plus, so the sign is applied afterwards. A second
        // sign, as in "+-5", is left in body and fails in decimal_form.
        body.remove_prefix(1);
    }
    float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
        return std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
    }
    long long magnitude = 0;
    bool all_zero = false;
    if (!decimal_form(body, magnitude, all_zero)) {
        return std::nullopt;
    }
    // Returning here keeps the sign of "-0" and keeps a zero with a huge exponent out of the range
    // test below.
    if (all_zero) {
        return sign * 0.0f;
    }
    float value = 0.0f;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error == std::errc::result_out_of_range) {
        // std::from_chars does not say in which direction the range was left, so magnitude
        // decides: 1e39 has 40 and becomes infinity, 1e-50 has -49 and becomes zero.
        return magnitude > 0 ? sign * std::numeric_limits<float>::infinity() : sign * 0.0f;
    }
    if (error != std::errc{} || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::optional<Coordinate> coordinate(std::string_view word, bool y_axis) {
    // The whole word goes first, because "1e-3" would otherwise be split at its minus.
    if (auto plain = number(word)) {
        return Coordinate{std::nullopt, *plain};
    }
    std::size_t sign = word.find_first_of("+-");
    if (sign == 0) {
        return std::nullopt;
    }
    std::string_view edge_word = word.substr(0, sign);
    float offset = 0.0f;
    // The sign stays with the offset, so "right-10" reads as the end edge and -10. Without a sign,
    // edge_word is the whole word and the offset stays 0.
    if (sign != std::string_view::npos) {
        auto read = number(word.substr(sign));
        if (!read) {
            return std::nullopt;
        }
        offset = *read;
    }
    std::optional<Edge> edge;
    if (edge_word == "center") {
        edge = Edge::Center;
    } else if (!y_axis && edge_word == "left") {
        edge = Edge::Start;
    } else if (!y_axis && edge_word == "right") {
        edge = Edge::End;
    } else if (y_axis && edge_word == "top") {
        edge = Edge::Start;
    } else if (y_axis && edge_word == "bottom") {
        edge = Edge::End;
    } else {
        return std::nullopt;
    }
    return Coordinate{edge, offset};
}

} // namespace vellum::parse
