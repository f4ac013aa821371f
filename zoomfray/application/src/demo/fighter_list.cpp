/*
 * Turns comma-separated text into fighter ids or CPU levels. Every parser splits with the same
 * helper, which keeps empty parts, and each decides for itself what an empty part means:
 * parse_fighter_list and parse_levels reject it, while parse_ids skips it. Ids come out trimmed
 * and in lower case but are not checked against the known fighters here.
 */
#include <fmt/format.h>

#include "demo/text.hpp"
#include "zoomfray/demo/scenario.hpp"

namespace zoomfray::demo::scenario {
namespace {

constexpr std::size_t max_fighters = 4;

// Every part between commas, empty ones included.
std::vector<std::string_view> comma_parts(std::string_view text) {
    // There is always one part more than there are commas: "a,,b" gives three, "a," gives two with
    // the last empty, and empty text gives a single empty part.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

} // namespace

std::expected<std::vector<std::string>, std::string> parse_fighter_list(std::string_view text) {
    return parse_fighter_list(text, 2);
}

// An empty part is reported before the count is checked, so "a," fails for its form and not for
// having too few fighters. Repeated ids are kept and each counts toward the limits.
std::expected<std::vector<std::string>, std::string> parse_fighter_list(std::string_view text,
                                                                        std::size_t least) {
    std::vector<std::string> ids;
    for (const std::string_view part : comma_parts(text)) {
        const std::string_view id = text::trim(part);
        if (id.empty()) {
            return std::unexpected(
                fmt::format("expected fighter ids separated by commas, got {}", text::quoted(text)));
        }
        ids.push_back(text::ascii_lower(id));
    }
    if (ids.size() < least || ids.size() > max_fighters) {
        return std::unexpected(
            fmt::format("expected {} to {} fighters, got {}", least, max_fighters, ids.size()));
    }
    return ids;
}

// Never fails and sets no limit on the count: "A,,b" gives a and b, and empty text gives an empty
// list.
std::vector<std::string> parse_ids(std::string_view value) {
    std::vector<std::string> ids;
    for (const std::string_view part : comma_parts(value)) {
        const std::string_view id = text::trim(part);
        if (!id.empty()) {
            ids.push_back(text::ascii_lower(id));
        }
    }
    return ids;
}

// The part must already be trimmed, as parse_levels does; case does not matter, and the message
// quotes the spelling as given.
std::expected<Level, std::string> parse_level(std::string_view part) {
    const std::string lowered = text::ascii_lower(part);
    if (lowered == "easy") {
        return Level::Easy;
    }
    if (lowered == "normal") {
        return Level::Normal;
    }
    if (lowered == "hard") {
        return Level::Hard;
    }
    return std::unexpected(
        fmt::format("unknown CPU level {}; expected easy, normal or hard", text::quoted(part)));
}

// The first unknown level ends the parse and discards those before it. An empty part counts as
// unknown, so both "hard," and empty text fail.
std::expected<std::vector<Level>, std::string> parse_levels(std::string_view value) {
    std::vector<Level> levels;
    for (const std::string_view part : comma_parts(value)) {
        auto level = parse_level(text::trim(part));
        if (!level) {
            return std::unexpected(std::move(level.error()));
        }
        levels.push_back(*level);
    }
    return levels;
}

} // namespace zoomfray::demo::scenario
