#pragma once

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::format {

namespace sounds {

// "linear", "ease-in", "ease-out" or "ease", exactly.
std::expected<song::Curve, ParseError> parse_curve(std::string_view token, std::size_t line);

// Takes the next token when it is a curve word and gives its curve; otherwise leaves it.
std::optional<song::Curve> curve_token(Tokens &tokens);

// The word of a curve, as `parse_curve` reads it.
std::string_view curve_word(song::Curve curve);

} // namespace sounds

// Inline breakpoints "x y [curve], x y [curve], …"; a point without a curve word eases.
std::expected<std::vector<song::WavePoint>, ParseError> parse_wave_points(std::string_view text,
                                                                          std::size_t line);

} // namespace tunesmith::track::format
