#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tunesmith/track/format/parse_error.hpp>

// The lexical rules every block grammar of a track document shares. Text is UTF-8; whitespace is the
// Unicode White_Space set.
namespace tunesmith::track::format {

bool is_white_space(char32_t c);

// Removes whitespace at both ends.
std::string_view trim(std::string_view text);

// The text before the first whitespace character, and the rest trimmed (empty without whitespace).
struct HeadAndRest {
    std::string_view head;
    std::string_view rest;
};
HeadAndRest split_first_whitespace(std::string_view text);

// Maximal runs of non-whitespace characters, taken one at a time with one token of look-ahead.
class Tokens {
public:
    explicit Tokens(std::string_view text) : rest_(text) {}
    std::optional<std::string_view> next();
    std::optional<std::string_view> peek() const;
    // Everything not taken yet, untrimmed.
    std::string_view remainder() const { return rest_; }

private:
    std::string_view rest_;
};

std::vector<std::string_view> split_tokens(std::string_view text);

// A 32-bit float in decimal syntax (optional sign, digits with optional fraction, optional exponent, or
// "inf", "infinity", "nan" in any case). Fails with "invalid number for {what}: '{text}'".
std::expected<float, ParseError> parse_float(std::string_view text, std::size_t line, std::string_view what);

// Takes the next token and reads it with `parse_float`; "{what} needs a value" when none is left.
std::expected<float, ParseError> parse_next_float(Tokens &tokens, std::size_t line, std::string_view what);

// "1", "on", "yes", "true" are true; "0", "no", "off", "false" and "" false; exact text only.
std::expected<bool, ParseError> parse_bool(std::string_view text, std::size_t line, std::string_view what);

// Decimal digits with an optional leading "+", at least 1, at most 4294967295.
std::expected<std::uint32_t, ParseError> parse_positive(std::string_view text, std::size_t line,
                                                        std::string_view what);

// Decimal digits with an optional leading "+", 0 allowed; none on anything else or on overflow.
std::optional<std::uint32_t> parse_unsigned(std::string_view text);

// The number of a text in the syntax of `parse_float`, or none.
std::optional<float> float_value(std::string_view text);

// True when the whole text is a number in the syntax of `parse_float`.
bool reads_as_float(std::string_view text);

// The directive texts of one line: every "@" followed by an ASCII letter starts one, running to the next
// start; the "@" is dropped, each text trimmed, empty ones and text before the first start dropped.
std::vector<std::string_view> split_directives(std::string_view line);

// The shortest decimal form that reads back to the same 32-bit float.
std::string format_number(float value);

} // namespace tunesmith::track::format
