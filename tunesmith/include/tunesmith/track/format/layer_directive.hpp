#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::format {

// Applies one "@" directive of a layer block: the name without "@" and its trimmed argument text.
std::expected<void, ParseError> apply_layer_directive(song::note::Layer &layer, std::string_view name,
                                                      std::string_view argument, std::size_t line);

} // namespace tunesmith::track::format
