/*
 * Builds the errors that the parsers return and turns them into text for display, where each kind
 * of error carries its own context such as a line, a path or a URL.
 */
#include <tunesmith/track/format/parse_error.hpp>

#include <type_traits>

namespace tunesmith::track::format {

std::string to_string(const ParseError &error) {
    return std::visit(
        [](const auto &e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ParseError::Line>) {
                return fmt::format("line {}: {}", e.line, e.message);
            } else if constexpr (std::is_same_v<T, ParseError::Document>) {
                return e.message;
            } else if constexpr (std::is_same_v<T, ParseError::ImportRead>) {
                return fmt::format("import '{}': read error: {}", e.path.string(), e.error.message());
            } else {
                // Takes whatever kind is left, so a new alternative without url and message
                // members fails to compile until it gets a branch.
                return fmt::format("import download '{}': {}", e.url, e.message);
            }
        },
        error.kind);
}

// Callers wrap the result in std::unexpected.
ParseError err(std::size_t line, std::string message) {
    return ParseError::Line{line, std::move(message)};
}

ParseError document_err(std::string message) {
    return ParseError::Document{std::move(message)};
}

} // namespace tunesmith::track::format
