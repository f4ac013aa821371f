#pragma once
// The reader of modifier lines: "mirror", "array", "subdivide", "smooth", "scatter" and "jitter" with
// their words and values. Point names resolve to indices while a line is read; region names stay text.
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <quadrel/vector.hpp>

#include <vellum/error.hpp>
#include <vellum/modifiers.hpp>
#include <vellum/ordered_map.hpp>

namespace vellum::modifiers {

// One whole trimmed modifier line. `points` is the point map as it stands (earlier blocks' generated
// points included); `path` names the path in errors.
std::expected<Modifier, Error> parse_modifier(std::string_view line,
                                              const NameMap<quadrel::vector::Vector> &points,
                                              const NameMap<float> &parameters, std::string_view path);

// Moves past the token at `index` when it is exactly `word`; otherwise `ModifierError::Invalid` of all
// the tokens joined by single blanks.
std::expected<void, Error> keyword(std::span<const std::string> tokens, std::size_t &index,
                                   std::string_view word);

namespace procedural {

// The rest of a "jitter" line from just after the keyword: AMOUNT "seed" SEED.
std::expected<Modifier, Error> parse_jitter(std::span<const std::string> tokens, std::size_t &index,
                                            const NameMap<float> &parameters, std::string_view path);
// The rest of a "scatter" line: COUNT "seed" SEED "within" NAME "spacing" SPACING.
std::expected<Modifier, Error> parse_scatter(std::span<const std::string> tokens, std::size_t &index,
                                             const NameMap<float> &parameters, std::string_view path);

} // namespace procedural

} // namespace vellum::modifiers
