/*
 * Classifies white space and splits UTF-8 text at it, one decoded code point at a time.
 */
#include <zoomfray/assets/unicode.hpp>

namespace zoomfray::assets::unicode {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The results are views into text, which must outlive them. In " ab c" the word starts at 1 and is
// cut at 3, and "c" is added after the loop.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = std::string_view::npos;
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded d = decode(text, at);
        // Bytes that do not decode count as part of a word, never as a separator.
        const bool space = d.valid && is_white_space(d.code);
        if (space && start != std::string_view::npos) {
            out.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = at;
        }
        at += d.length;
    }
    if (start != std::string_view::npos) {
        out.push_back(text.substr(start));
    }
    return out;
}

} // namespace zoomfray::assets::unicode
