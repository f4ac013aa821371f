/*
 * Cuts text into trimmed pieces, words and lines without copying: the results are views into the
 * caller's buffer and must not outlive it. Everything but split_lines rests on two probes that
 * measure one white-space character at either end of a view. A result of 0 means there is none,
 * which is what ends the trimming loops.
 */
#include <sectline/text.hpp>

namespace sectline {

namespace {

// UTF-8 encodings of the White_Space characters above U+007F.
constexpr std::string_view wide_white_space[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool is_ascii_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::size_t white_space_prefix(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (is_ascii_white_space(text.front())) {
        return 1;
    }
    // Each encoding in the table starts with byte 0xC2 or higher, so ASCII and UTF-8 continuation
    // bytes skip the search.
    if (static_cast<unsigned char>(text.front()) < 0xC2) {
        return 0;
    }
    for (std::string_view ws : wide_white_space) {
        if (text.starts_with(ws)) {
            return ws.size();
        }
    }
    return 0;
}

std::size_t white_space_suffix(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (is_ascii_white_space(text.back())) {
        return 1;
    }
    // Every table entry ends in a byte of 0x80 or above, so an ASCII last byte cannot close one.
    if (static_cast<unsigned char>(text.back()) < 0x80) {
        return 0;
    }
    for (std::string_view ws : wide_white_space) {
        if (text.ends_with(ws)) {
            return ws.size();
        }
    }
    return 0;
}

std::string_view trim_start(std::string_view text) {
    // Removes one character per turn, since neighbours may differ in size: a space takes 1 byte, a
    // no-break space 2.
    while (std::size_t n = white_space_prefix(text)) {
        text.remove_prefix(n);
    }
    return text;
}

std::string_view trim(std::string_view text) {
    text = trim_start(text);
    while (std::size_t n = white_space_suffix(text)) {
        text.remove_suffix(n);
    }
    return text;
}

bool is_blank(std::string_view text) {
    // Trimming from the start is enough, because a text of white space alone is used up from that
    // side.
    return trim_start(text).empty();
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::size_t n = white_space_prefix(text.substr(i))) {
            i += n;
            continue;
        }
        std::size_t start = i;
        // Steps by bytes, not characters. That cannot split a valid character, because its later
        // bytes are below 0xC2 and never count as white space: for C3 A9, the probe at A9 gives 0.
        while (i < text.size() && white_space_prefix(text.substr(i)) == 0) {
            ++i;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // The last piece has no "\n", so it is taken whole and a "\r" at its end stays.
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Dropping the "\n" as well lets the loop end after a final one: "a\n" gives one line,
        // while "a\n\n" gives "a" and an empty line.
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace sectline
