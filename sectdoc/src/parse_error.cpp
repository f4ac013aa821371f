/*
 * Moves errors to document line numbers and renders them as messages. Only the SectionAt kind
 * carries a line, so shifted changes that kind alone and line() answers nullopt for the others.
 */
#include <sectdoc/parse_error.hpp>

#include <limits>

namespace sectdoc {

namespace {

// start + line - 1, saturating instead of wrapping.
std::size_t shift_line(std::size_t line, std::size_t start) {
    constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
    // Kept apart because line - 1 would wrap at zero.
    if (line == 0) {
        return start == 0 ? 0 : start - 1;
    }
    return start > max - (line - 1) ? max : start + (line - 1);
}

template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

std::optional<std::size_t> ParseError::line() const {
    if (auto at = get_if<SectionAt>()) {
        return at->line;
    }
    return std::nullopt;
}

ParseError ParseError::shifted(std::size_t start) const & {
    // The temporary copy selects the rvalue overload below; calling shifted on *this directly
    // would recurse without end.
    return ParseError(*this).shifted(start);
}

ParseError ParseError::shifted(std::size_t start) && {
    if (auto at = std::get_if<SectionAt>(&kind_)) {
        at->line = shift_line(at->line, start);
    }
    return std::move(*this);
}

std::string to_string(const ParseError &error) {
    return std::visit(Overloaded{
                          [](const ParseError::SubheaderWithoutHeader &) -> std::string {
                              // The lambda names std::string as its return type because std::visit
                              // needs one common type, and a bare literal would give a const char
                              // pointer.
                              return "subheader without an enclosing header";
                          },
                          [](const ParseError::StrayLine &e) {
                              return fmt::format("line outside any section: {}", e.line);
                          },
                          [](const ParseError::Section &e) { return e.source.message(); },
                          [](const ParseError::SectionAt &e) {
                              return fmt::format("line {}: {}", e.line, e.source.message());
                          },
                          [](const ParseError::Import &e) {
                              return fmt::format("in import {}: {}", e.path, to_string(*e.source));
                          },
                      },
                      error.kind());
}

} // namespace sectdoc
