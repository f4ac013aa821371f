#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::format {

// The largest step count an "equal" line may ask for; a larger one fails instead of allocating without limit.
inline constexpr std::uint32_t max_equal_steps = 4096;

// Applies one trimmed, non-empty line of a tuning block: "equal N", "period R" or a line of ratios.
std::expected<void, ParseError> apply_tuning_line(song::Tuning &tuning, std::string_view line,
                                                  std::size_t number);

// "a/b" or a plain number.
std::expected<float, ParseError> parse_ratio(std::string_view token, std::size_t line);

// No steps give the single step 1; a first step neither 0 nor 1 divides every step.
void normalize_tuning(std::vector<float> &steps);

} // namespace tunesmith::track::format
