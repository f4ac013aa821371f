#pragma once
// Line splitting and value forms shared by the "##" block readers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vellum/paint.hpp>

namespace vellum::sections::detail {

// A trimmed, non-empty block line: its keyword (up to the first white space) and its value (the
// rest, trimmed).
struct KeyedLine {
    std::string_view line;
    std::string_view keyword;
    std::string_view value;
};

// Nothing for a line that is blank once trimmed.
std::optional<KeyedLine> keyed_line(std::string_view raw);

// The pieces between runs of white space.
std::vector<std::string_view> tokens(std::string_view text);

// The value when it is exactly one token.
std::optional<std::string> one_name(std::string_view value);

bool is_color_literal(std::string_view text);

// A colour literal gives a colour paint; any other text (the empty one too) a name.
Paint paint_of(std::string_view text);

// Splits at the first (or last) white-space character: the text before it and the text after it,
// or nothing when the text has none.
std::optional<std::pair<std::string_view, std::string_view>> split_first_space(std::string_view text);
std::optional<std::pair<std::string_view, std::string_view>> split_last_space(std::string_view text);

} // namespace vellum::sections::detail
