/*
 * Rejects document text that sits where nothing would read it, so that a misplaced line becomes an
 * error and is not silently lost. One check covers the '@' lines of the document preamble, the
 * other the lines before the first block of each section. Both report just the first problem they
 * meet.
 */
#include <tunesmith/track/multisong/checks.hpp>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong {

namespace {

// The message for a stray section line: the old one-line sound syntax ("name: …" with no whitespace
// before the first colon) gets its own hint.
std::string stray_line_hint(std::string_view title, std::string_view line) {
    if (title == "Sounds") {
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0) {
            const std::string_view name = line.substr(0, colon);
            // The head is as long as the name only if the name holds no whitespace. So 'lead: saw'
            // gets the syntax hint, while 'my lead: saw' gets the general advice below.
            if (format::split_first_whitespace(name).head.size() == name.size()) {
                return fmt::format("the pre-0.20 one-line sound syntax was replaced by a '## {}' block, one "
                                   "harmonic per line and every setting as its own '@' directive",
                                   name);
            }
        }
    }
    return fmt::format("move it into a '## <name>' block under '# {}'", title);
}

// Blank lines do not count as stray. The result is a view and not a copy, so it must not outlive
// the list.
template <class List> std::optional<std::string_view> first_stray_line(const List &list) {
    for (const auto &line : list.lines) {
        const std::string_view text = format::trim(line);
        if (!text.empty()) {
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

std::expected<void, sectdoc::ParseError> check_meta_directives(const TrackDocument &document) {
    for (std::size_t index = 0; index < document.preamble.size(); ++index) {
        const std::string_view text = format::trim(document.preamble[index]);
        if (!text.starts_with('@')) {
            continue;
        }
        // A lone '@' gives an empty word and is refused like an unknown directive.
        const auto word = format::Tokens(text.substr(1)).next().value_or("");
        if (word != "import") {
            return std::unexpected(sectdoc::ParseError::section(format::err(
                index + 1, fmt::format("'@{}' outside a song block does nothing: only '@import' is a "
                                       "document-level directive, a song header belongs in a '## <name>' "
                                       "block under '# Songs'",
                                       word))));
        }
    }
    return {};
}

std::expected<void, sectdoc::ParseError> check_section_preambles(const TrackDocument &document) {
    std::optional<sectdoc::ParseError> failure;
    std::apply(
        [&](auto... titled) {
            // The fold below cannot break off early, so once failure is set the remaining visits
            // return at once. This keeps the first error in the order of section_titles().
            const auto visit = [&](auto t) {
                if (failure) {
                    return;
                }
                // t.list is a pointer to member that selects the section's list, so an entry added
                // to section_titles() is checked without a change here.
                if (const auto line = first_stray_line(document.sections.*t.list)) {
                    failure = sectdoc::ParseError::section(format::document_err(
                        fmt::format("'{}' sits before the first block of '# {}', where nothing reads it: {}",
                                    *line, t.title, stray_line_hint(t.title, *line))));
                }
            };
            (visit(titled), ...);
        },
        TrackSections::section_titles());
    if (failure) {
        return std::unexpected(std::move(*failure));
    }
    return {};
}

} // namespace tunesmith::track::multisong
