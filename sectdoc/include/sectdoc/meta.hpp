#pragma once
// The Meta block of a document: "title" and "author" lines (with or without "@") and the
// "## Description" and "## Tags" sub-blocks.
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>

namespace sectdoc::meta {

class MetaError {
public:
    struct EmptyValue {
        std::string key;
    };
    struct EmptyBareValue {
        std::string key;
    };
    struct UnknownDirective {
        std::string key;
    };
    struct NotADirective {
        std::string line;
    };
    struct UnknownSubsection {
        std::string name;
    };
    using Kind = std::variant<EmptyValue, EmptyBareValue, UnknownDirective, NotADirective, UnknownSubsection>;

    explicit MetaError(Kind kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

std::string to_string(const MetaError &error);

struct Meta {
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> description;
    std::vector<std::string> tags;

    // Reads a Meta block; an error is a `Section` holding the MetaError, with no line.
    static std::expected<Meta, ParseError> from_block(std::span<const std::string> lines,
                                                      std::span<const Instance> children);

    bool operator==(const Meta &) const = default;
};

} // namespace sectdoc::meta

template <> struct fmt::formatter<sectdoc::meta::MetaError> : fmt::formatter<std::string_view> {
    auto format(const sectdoc::meta::MetaError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(sectdoc::meta::to_string(e), ctx);
    }
};
