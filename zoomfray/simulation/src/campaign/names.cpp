/*
 * Derives everything a level shows or is known by from its file name. The stem comes first, and
 * the number, key and display name are worked out from it. For "1-2-green-hill.world" the stem and
 * key are "1-2-green-hill", the number is 1 and the name is "Green Hill".
 */
#include <charconv>

#include <zoomfray/assets/unicode.hpp>
#include "zoomfray/campaign/campaign.hpp"

namespace zoomfray::campaign {
namespace {

// True for empty text too, so callers test for that themselves.
bool all_ascii_digits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Gives at least one part and keeps empty ones: "a--b" becomes "a", "" and "b". The parts are
// views into text.
std::vector<std::string_view> split_at_dash(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dash = text.find('-');
        parts.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dash + 1);
    }
}

// The last component's bytes, ignoring trailing separators and "." components; empty for "..".
std::string_view file_name_bytes(std::string_view path) {
    while (true) {
        while (!path.empty() && path.back() == '/') {
            path.remove_suffix(1);
        }
        const std::size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // Steps back over a trailing "." and tries again, so "a/b/." gives "b".
        if (last == "." && slash != std::string_view::npos) {
            path = path.substr(0, slash);
            continue;
        }
        if (last == "." || last == "..") {
            return {};
        }
        return last;
    }
}

} // namespace

std::string stem(const std::filesystem::path &path) {
    const std::string_view name = file_name_bytes(path.native());
    const std::size_t dot = name.rfind('.');
    // A name whose only "." is its first byte is all stem.
    const std::string_view bytes = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
    return assets::unicode::lossy(bytes);
}

// The first two parts must both be digits: "3-1-boss" gives 3, while "3-boss" and "boss" give 0.
std::uint32_t world_number(std::string_view stem) {
    const auto parts = split_at_dash(stem);
    if (parts.size() < 2) {
        return 0;
    }
    const std::string_view first = parts[0];
    const std::string_view second = parts[1];
    if (first.empty() || second.empty() || !all_ascii_digits(first) || !all_ascii_digits(second)) {
        return 0;
    }
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), number);
    // A number too large for 32 bits, such as 4294967296, also ends as 0.
    if (error != std::errc{} || end != first.data() + first.size()) {
        return 0;
    }
    return number;
}

std::string level_name(const std::filesystem::path &path) {
    const std::string text = stem(path);
    std::string name;
    bool first_part = true;
    for (const std::string_view part : split_at_dash(text)) {
        // Digit parts are dropped wherever they stand, so "1-2-area-51" is just "Area". Skipping
        // them before the flag changes keeps a space from leading the name.
        if (!part.empty() && all_ascii_digits(part)) {
            continue;
        }
        if (!first_part) {
            name += ' ';
        }
        first_part = false;
        if (part.empty()) {
            continue;
        }
        // Only the first code point is raised. Its upper case may be several code points, and
        // head.length skips all its bytes.
        const auto head = assets::unicode::decode(part, 0);
        for (const char32_t c : assets::unicode::to_upper(head.code)) {
            assets::unicode::append(name, c);
        }
        name.append(part.substr(head.length));
    }
    return name;
}

// Each white-space code point becomes one "_", whatever its byte length, and bytes that do not
// decode are copied as they are.
std::string level_key(std::string_view stem) {
    std::string key;
    key.reserve(stem.size());
    for (std::size_t at = 0; at < stem.size();) {
        const auto d = assets::unicode::decode(stem, at);
        if (d.valid && assets::unicode::is_white_space(d.code)) {
            key += '_';
        } else {
            key.append(stem.substr(at, d.length));
        }
        at += d.length;
    }
    return key;
}

WorldInfo world_info(std::uint32_t number) {
    // World 0 is also what world_number gives a stem without a number, so such levels count as
    // training. Numbers past 3 share one name and colour but keep their own number.
    switch (number) {
    case 0:
        return {"Training", 0, {200, 196, 224, 255}};
    case 1:
        return {"Rolling Meadows", 1, {124, 208, 90, 255}};
    case 2:
        return {"Crystal Caverns", 2, {76, 224, 232, 255}};
    case 3:
        return {"Storm Spires", 3, {240, 192, 64, 255}};
    default:
        return {"Bonus", number, {255, 138, 30, 255}};
    }
}

} // namespace zoomfray::campaign
