#pragma once
// The header-line parser: a line beginning with "#" is a header whose level is the run of "#" at its
// start and whose name is the rest, trimmed. The parser keeps the names of the open headers.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace sectline {

// A header more than one level deeper than the deepest open header.
struct HeaderTooDeep {
    bool operator==(const HeaderTooDeep &) const = default;
};
std::string to_string(const HeaderTooDeep &);

// What one header line does to the stack of open header names.
struct PathChanges {
    std::string name;
    std::size_t pop = 0;

    // Pops `pop` names (never more than the stack holds), pushes the name and returns the header's
    // depth counted from 0.
    std::size_t apply(std::vector<std::string> &stack) &&;

    bool operator==(const PathChanges &) const = default;
};

// Nothing for a text line, an error for a header that is too deep, else the header's changes.
std::expected<std::optional<PathChanges>, HeaderTooDeep> parse_header(const std::vector<std::string> &stack,
                                                                      std::string_view line);

class Parser {
public:
    struct Header {
        std::size_t depth;
    };
    struct Text {
        std::string_view line;
    };
    using Line = std::variant<Header, Text>;

    // Reads one line: a header (the path is updated) or a text line (the line itself).
    std::expected<Line, HeaderTooDeep> line(std::string_view line);

    // Names of the open headers, outermost first.
    const std::vector<std::string> &path() const { return path_; }

private:
    std::vector<std::string> path_;
};

} // namespace sectline

template <> struct fmt::formatter<sectline::HeaderTooDeep> : fmt::formatter<std::string_view> {
    auto format(const sectline::HeaderTooDeep &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(sectline::to_string(e), ctx);
    }
};
