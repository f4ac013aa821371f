#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/parse_error.hpp>
#include <tunesmith/track/multisong/jump.hpp>

namespace tunesmith::track::format {

// Reads the clauses after a jump's target, each optional and only in this order:
//   [skip beat] [tempo V | tempo ×F] [via MOTIF sound SOUND] [if SOURCE CMP VALUE]
// `label` ("jump" or "jump-at") names the directive in the messages.
std::expected<multisong::Jump, ParseError> parse_jump_clauses(Tokens &tokens, std::size_t line,
                                                              std::string_view label, std::string target);

} // namespace tunesmith::track::format
