#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <tunesmith/song/effect.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::format {

// An effect as written ("echo 0.25 0.4 0.3", "reverb hall", …).
std::expected<song::note::Effect, ParseError> parse_effect(std::string_view text, std::size_t line);

// The next token as a number: "effect '{effect}' missing {label}" when none is left.
std::expected<float, ParseError> take_float(Tokens &tokens, std::string_view label, std::string_view effect,
                                            std::size_t line);

// The text that `parse_effect` reads back.
std::string write_effect(const song::note::Effect &effect);

} // namespace tunesmith::track::format
