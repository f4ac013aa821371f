#pragma once
// Text helpers shared by the command-line, trailer-script and showcase readers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoomfray::demo::text {

// The text between double quotes, with a backslash before an inner quote or backslash, escapes for
// control characters (\n, \t, \r, \0, else \u{..}) and \x.. for bytes that are no valid UTF-8.
std::string quoted(std::string_view text);

// The text unquoted, with only control characters and invalid bytes escaped as in `quoted`, so that
// a message stays one printable line.
std::string without_controls(std::string_view text);

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);

// The words between runs of Unicode white space.
std::vector<std::string_view> words(std::string_view text);

// Splits at the first Unicode white-space character: the word before it and the rest after it
// (untrimmed); a text without white space is all word.
std::pair<std::string_view, std::string_view> cut_at_space(std::string_view text);

// The text with ASCII letters lowered; every other byte unchanged.
std::string ascii_lower(std::string_view text);

// Unsigned whole numbers: decimal digits with one optional leading "+", no overflow, not empty.
std::optional<std::uint32_t> parse_u32(std::string_view text);
std::optional<std::uint8_t> parse_u8(std::string_view text);

// A decimal float: optional sign, digits with an optional point and exponent, or "inf", "infinity",
// "nan" in any case. Values past the float range become infinities or zeros, as the nearest float.
std::optional<float> parse_float(std::string_view text);

// The shortest decimal text that reads back as the same float, never in exponent form ("600", "0.05").
std::string shortest(float value);

} // namespace zoomfray::demo::text
