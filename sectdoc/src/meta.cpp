/*
 * Builds a Meta record from the lines and '##' children of one block, stopping at the first error.
 * Own lines are read before children, so a bad line wins over an unknown child. Each line is split
 * by key_and_value, and failures go through fail, which wraps them as a ParseError without a line
 * number.
 */
#include <sectdoc/meta.hpp>

#include <sectline/text.hpp>

namespace sectdoc::meta {

namespace {

// The using declaration brings the lambdas' call operators into one overload set for std::visit.
template <class... F> struct Overloaded : F... { using F::operator()...; };

std::unexpected<ParseError> fail(MetaError::Kind kind) {
    return std::unexpected(ParseError::section(MetaError(std::move(kind))));
}

// Splits at the first white space: the key, then the value with leading white space removed.
std::pair<std::string_view, std::string_view> key_and_value(std::string_view text) {
    // Spacing inside the value survives: 'title  Two  words' gives 'title' and 'Two  words'. Text
    // that starts with white space gives an empty key, and text without any gives an empty value.
    std::size_t i = 0;
    while (i < text.size() && sectline::white_space_prefix(text.substr(i)) == 0) {
        ++i;
    }
    return {text.substr(0, i), sectline::trim_start(text.substr(i))};
}

} // namespace

std::string to_string(const MetaError &error) {
    return std::visit(
        Overloaded{
            [](const MetaError::EmptyValue &e) { return fmt::format("meta '@{}' needs a value", e.key); },
            [](const MetaError::EmptyBareValue &e) { return fmt::format("meta '{}' needs a value", e.key); },
            [](const MetaError::UnknownDirective &e) {
                return fmt::format("unknown meta directive '@{}'", e.key);
            },
            [](const MetaError::NotADirective &e) {
                return fmt::format("expected a '@directive value' line, got '{}'", e.line);
            },
            [](const MetaError::UnknownSubsection &e) {
                return fmt::format("unknown meta subsection '## {}'", e.name);
            },
        },
        error.kind());
}

std::expected<Meta, ParseError> Meta::from_block(std::span<const std::string> lines,
                                                 std::span<const Instance> children) {
    Meta meta;
    for (const auto &raw : lines) {
        std::string_view line = sectline::trim(raw);
        if (line.empty()) {
            continue;
        }
        bool directive = line.starts_with('@');
        auto [key, value] = key_and_value(directive ? line.substr(1) : line);
        // Only these two exact, lower-case words may drop the '@'; 'Title x' is refused.
        if (!directive && key != "title" && key != "author") {
            return fail(MetaError::NotADirective{std::string(line)});
        }
        // Comes before the check for unknown names, so a lone '@other' is reported as lacking a
        // value, while '@colour red' is an unknown directive.
        if (value.empty()) {
            if (directive) {
                return fail(MetaError::EmptyValue{std::string(key)});
            }
            return fail(MetaError::EmptyBareValue{std::string(key)});
        }
        if (key == "title") {
            // A repeated key overwrites the earlier value.
            meta.title = std::string(value);
        } else if (key == "author") {
            meta.author = std::string(value);
        } else {
            return fail(MetaError::UnknownDirective{std::string(key)});
        }
    }
    for (const auto &child : children) {
        if (child.name == "Description") {
            std::string description;
            // Lines are joined untrimmed with no newline at the end, so 'a', '', 'b' become
            // 'a\n\nb'.
            for (std::size_t i = 0; i < child.lines.size(); ++i) {
                if (i > 0) {
                    description += '\n';
                }
                description += child.lines[i];
            }
            meta.description = std::move(description);
        } else if (child.name == "Tags") {
            // A second Tags child replaces the first instead of adding to it.
            meta.tags.clear();
            for (const auto &tag : child.lines) {
                std::string_view trimmed = sectline::trim(tag);
                if (!trimmed.empty()) {
                    meta.tags.emplace_back(trimmed);
                }
            }
        } else {
            return fail(MetaError::UnknownSubsection{child.name});
        }
    }
    return meta;
}

} // namespace sectdoc::meta
