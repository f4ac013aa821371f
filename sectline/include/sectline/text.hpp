#pragma once
// Lines and white space of sectioned text. White space is the Unicode White_Space set, read from
// UTF-8; bytes that are not a white-space encoding are ordinary text, valid UTF-8 or not.
#include <cstddef>
#include <string_view>
#include <vector>

namespace sectline {

// Bytes taken by the white-space character at the start (or end) of the text; 0 when there is none.
std::size_t white_space_prefix(std::string_view text);
std::size_t white_space_suffix(std::string_view text);

std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
// True when the text is empty once trimmed.
bool is_blank(std::string_view text);

// The words of the text, split at runs of white space; none for a blank text.
std::vector<std::string_view> split_words(std::string_view text);

// Cuts at every "\n"; a "\r" directly before it goes with it. No empty line after a final "\n".
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace sectline
