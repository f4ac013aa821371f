#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace runewise {

inline constexpr char32_t replacement = 0xFFFD;

// One step of decoding.
struct Decoded {
    char32_t code;      // the character, or U+FFFD for an invalid sequence
    std::size_t length; // bytes taken: the whole character, or the longest invalid prefix (at least 1)
    bool valid;
};

// Decodes the character that starts at byte `at` (< text.size()).
Decoded decode(std::string_view text, std::size_t at);

// True when every byte sequence of the text is valid UTF-8.
bool is_valid(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD, one per maximal invalid prefix.
std::string lossy(std::string_view bytes);

// Appends the UTF-8 encoding of a character.
void append(std::string &out, char32_t code);

} // namespace runewise
