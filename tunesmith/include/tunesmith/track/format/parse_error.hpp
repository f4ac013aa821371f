#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include <fmt/format.h>

namespace tunesmith::track::format {

// The error of the track block grammars.
struct ParseError {
    // A failing line; `line` is the number the raising grammar counts (usually the index within its block).
    struct Line {
        std::size_t line = 0;
        std::string message;
        bool operator==(const Line &) const = default;
    };
    // A failure that belongs to no single line.
    struct Document {
        std::string message;
        bool operator==(const Document &) const = default;
    };
    // Kept for completeness: this program loads every import from named texts, never from files.
    struct ImportRead {
        std::filesystem::path path;
        std::error_code error;
        bool operator==(const ImportRead &) const = default;
    };
    // Kept for completeness: this program never downloads imports.
    struct ImportDownload {
        std::string url;
        std::string message;
        bool operator==(const ImportDownload &) const = default;
    };

    using Kind = std::variant<Line, Document, ImportRead, ImportDownload>;
    Kind kind;

    template <typename K>
    requires std::is_constructible_v<Kind, K &&> ParseError(K &&k) : kind(std::forward<K>(k)) {}

    bool operator==(const ParseError &) const = default;
};

std::string to_string(const ParseError &error);

// A `Line` error.
ParseError err(std::size_t line, std::string message);
// A `Document` error.
ParseError document_err(std::string message);

} // namespace tunesmith::track::format

template <> struct fmt::formatter<tunesmith::track::format::ParseError> : fmt::formatter<std::string_view> {
    auto format(const tunesmith::track::format::ParseError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(tunesmith::track::format::to_string(e), ctx);
    }
};
