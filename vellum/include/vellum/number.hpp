#pragma once
// The plain numbers and coordinate words of shape documents.
#include <optional>
#include <string_view>
#include <utility>

#include <vellum/keywords.hpp>

namespace vellum::parse {

// A whole text read as a 32-bit float in decimal: an optional "+" or "-", then digits with an
// optional "." and fraction (at least one digit in all) and an optional exponent, or "inf",
// "infinity" or "nan" in any letter case. Rounded to the nearest float; beyond the float range the
// result is an infinity or a zero. Nothing may surround it.
std::optional<float> number(std::string_view text);

// One coordinate word: a plain number (no edge), or an edge word with an optional signed offset
// ("left+10", "center", "bottom-2"). "left" and "right" are for x, "top" and "bottom" for y,
// "center" for both; `y_axis` tells which coordinate this is.
struct Coordinate {
    std::optional<Edge> edge;
    float offset = 0.0f;

    bool operator==(const Coordinate &) const = default;
};
std::optional<Coordinate> coordinate(std::string_view word, bool y_axis);

} // namespace vellum::parse
