#pragma once
// The number forms of the save file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zoomfray::save::numbers {

// A decimal float: an optional sign, then digits with an optional point (at least one digit) and an
// optional exponent, or "inf", "infinity", "nan" in any ASCII case. Values past the float range
// give the nearest float, an infinity or a zero.
std::optional<float> parse_f32(std::string_view text);

// Decimal digits with one optional leading "+"; none for anything else and on overflow.
std::optional<std::size_t> parse_unsigned(std::string_view text);

// The shortest decimal that reads back as the same float, positional (never an exponent), without a
// point for whole numbers: "0.8", "12", "0.000001", "1000000000000000000000000000000".
// Not-a-number and the infinities are "NaN", "inf" and "-inf".
std::string format_f32(float value);

} // namespace zoomfray::save::numbers
