/*
 * Splits block lines into a keyword and value, tokens or halves, and reads paint text. The views
 * returned point into the caller's text, so that text must outlive them.
 */
#include "block_lines.hpp"

#include <sectline/text.hpp>

namespace vellum::sections::detail {

std::optional<KeyedLine> keyed_line(std::string_view raw) {
    std::string_view line = sectline::trim(raw);
    if (line.empty()) {
        return std::nullopt;
    }
    // A line without white space is all keyword, with an empty value.
    if (auto split = split_first_space(line)) {
        return KeyedLine{line, split->first, sectline::trim(split->second)};
    }
    return KeyedLine{line, line, {}};
}

std::vector<std::string_view> tokens(std::string_view text) {
    return sectline::split_words(text);
}

std::optional<std::string> one_name(std::string_view value) {
    auto words = tokens(value);
    if (words.size() != 1) {
        return std::nullopt;
    }
    return std::string(words[0]);
}

bool is_color_literal(std::string_view text) {
    return tincture::Color::from_str(text).has_value();
}

Paint paint_of(std::string_view text) {
    // Colour is tried first, so a gradient whose name reads as a colour cannot be reached through
    // here.
    if (auto color = tincture::Color::from_str(text)) {
        return Paint::color(*color);
    }
    return Paint::gradient(std::string(text));
}

std::optional<std::pair<std::string_view, std::string_view>> split_first_space(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // n is the byte length of the white space found here, and 0 means none.
        if (std::size_t n = sectline::white_space_prefix(text.substr(i))) {
            return std::pair{text.substr(0, i), text.substr(i + n)};
        }
    }
    return std::nullopt;
}

// Scans forward and keeps overwriting the match, so "a b  c" gives "a b " and "c".
std::optional<std::pair<std::string_view, std::string_view>> split_last_space(std::string_view text) {
    std::optional<std::pair<std::string_view, std::string_view>> last;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = sectline::white_space_prefix(text.substr(i))) {
            last = std::pair{text.substr(0, i), text.substr(i + n)};
            i += n;
        } else {
            ++i;
        }
    }
    return last;
}

} // namespace vellum::sections::detail
