#pragma once
// UTF-8 decoding and the few Unicode properties that file names and the save file need.
#include <cstddef>
#include <runewise/utf8.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zoomfray::assets::unicode {

// Strict UTF-8 decoding is runewise's: one character, validity, lossy text and encoding.
using runewise::append;
using runewise::decode;
using runewise::Decoded;
using runewise::lossy;

// True when every byte sequence of the text is valid UTF-8.
inline bool is_valid_utf8(std::string_view text) {
    return runewise::is_valid(text);
}

// The White_Space property.
bool is_white_space(char32_t code);

// The words between runs of white space; leading and trailing white space gives no empty word.
std::vector<std::string_view> words(std::string_view text);

// The full upper-case mapping of a character (one to three characters).
std::u32string to_upper(char32_t code);

} // namespace zoomfray::assets::unicode
