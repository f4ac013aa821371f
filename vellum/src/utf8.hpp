#pragma once
// UTF-8 checks for file texts and paths shown in messages.
#include <string>
#include <string_view>

namespace vellum::detail {

bool is_valid_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

} // namespace vellum::detail
