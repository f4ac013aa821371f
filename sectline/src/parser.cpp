/*
 * Turns lines into headers or text while keeping the stack of open header names. parse_header only
 * computes a change from the current stack, PathChanges::apply carries it out, and Parser::line
 * joins the two on its own path.
 */
#include <sectline/parser.hpp>
#include <sectline/text.hpp>

#include <algorithm>

namespace sectline {

std::string to_string(const HeaderTooDeep &) {
    return "header more than one level deeper than the enclosing header";
}

std::size_t PathChanges::apply(std::vector<std::string> &stack) && {
    // Clamping the count keeps the unsigned subtraction from wrapping when pop exceeds the stack
    // size.
    stack.resize(stack.size() - std::min(pop, stack.size()));
    stack.push_back(std::move(name));
    return stack.size() - 1;
}

std::expected<std::optional<PathChanges>, HeaderTooDeep> parse_header(const std::vector<std::string> &stack,
                                                                      std::string_view line) {
    std::size_t level = line.find_first_not_of('#');
    // A line made only of "#" is a header with an empty name, its level being the whole length.
    if (level == std::string_view::npos) {
        level = line.size();
    }
    if (level == 0) {
        return std::nullopt;
    }
    // With one header open, "##" passes (1 > 1 is false) and "###" fails (2 > 1). Passing this
    // test also keeps the subtraction below from wrapping.
    if (level - 1 > stack.size()) {
        return std::unexpected(HeaderTooDeep{});
    }
    // With a, b and c open, "## d" pops 3 - 1 = 2 names, leaving a as the parent of d.
    return PathChanges{std::string(trim(line.substr(level))), stack.size() - (level - 1)};
}

std::expected<Parser::Line, HeaderTooDeep> Parser::line(std::string_view line) {
    auto header = parse_header(path_, line);
    // Returns before apply, so a refused header leaves the path as it was.
    if (!header) {
        return std::unexpected(header.error());
    }
    if (!*header) {
        return Text{line};
    }
    return Header{std::move(**header).apply(path_)};
}

} // namespace sectline
