#pragma once
// UTF-8 decoding and the few Unicode properties that file names and the save file need.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zoomfray::assets::unicode {

// One step of strict UTF-8 decoding (no overlong forms, no surrogates, nothing past U+10FFFF).
struct Decoded {
    char32_t code;      // the character, or U+FFFD for an invalid sequence
    std::size_t length; // bytes taken: the whole character, or the longest invalid prefix (at least 1)
    bool valid;
};

// Decodes the character that starts at byte `at` (< text.size()).
Decoded decode(std::string_view text, std::size_t at);

// True when every byte sequence of the text is valid UTF-8.
bool is_valid_utf8(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD, one per maximal invalid prefix.
std::string lossy(std::string_view bytes);

// Appends the UTF-8 encoding of a character.
void append(std::string &out, char32_t code);

// The White_Space property.
bool is_white_space(char32_t code);

// The words between runs of white space; leading and trailing white space gives no empty word.
std::vector<std::string_view> words(std::string_view text);

// The full upper-case mapping of a character (one to three characters).
std::u32string to_upper(char32_t code);

} // namespace zoomfray::assets::unicode
