#pragma once
// The reader of value expressions: prefix operators over numbers and parameter names, with
// parentheses that only group ("mul (add w 1) 3").
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vellum/error.hpp>
#include <vellum/ordered_map.hpp>
#include <vellum/values.hpp>

namespace vellum::parse {

// Expressions nested deeper than this (operands or parentheses) are refused as malformed, so that
// no reading, copying, evaluating or freeing of a tree can exhaust the call stack.
inline constexpr std::size_t max_expression_depth = 256;

// The text with every "(" and ")" set apart, split at runs of Unicode white space.
std::vector<std::string> split_tokens(std::string_view text);

// Reads one expression from `index` and leaves `index` just after it. Parameter names resolve to
// their position in `parameters`; `context` names the item holding the value in the unknown-parameter
// error. Running out of tokens or an unmatched "(" fails with `PointError::Value` of all the tokens
// joined by single spaces.
std::expected<values::Value, Error> take_value(std::span<const std::string> tokens, std::size_t &index,
                                               const NameMap<float> &parameters, std::string_view context);

// A whole text read as exactly one expression; tokens left over fail quoting the text itself.
std::expected<values::Value, Error> expression(std::string_view text, const NameMap<float> &parameters,
                                               std::string_view context);

} // namespace vellum::parse
