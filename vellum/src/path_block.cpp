/*
 * Parses the lines of a path block into a Path whose names and expressions are still unresolved.
 * Path::parse feeds each keyed line to read_line, which dispatches on the keyword and calls
 * parse_draw, parse_stroke or parse_shadow for values with a structure of their own. Point names,
 * the offset, the stroke width and the modifier lines stay as text, since the tables needed to
 * resolve them are not available here. The first bad line ends the parse, and its position goes
 * into the error.
 */
#include <vellum/path_block.hpp>

#include <sectline/text.hpp>

#include <array>

#include "block_lines.hpp"
#include <vellum/number.hpp>
#include <vellum/values.hpp>

namespace vellum::sections {

namespace {

// Joins several lambdas into one object whose call operators overload each other, as std::visit
// needs to choose by type.
template <class... F> struct Overloaded : F... { using F::operator()...; };

using detail::keyed_line;
using detail::one_name;
using detail::tokens;

// Lines with these keywords are stored whole by read_line. A modifier missing from this list is
// reported as an unknown path line.
constexpr std::array<std::string_view, 6> modifier_keywords{"mirror",  "array",     "jitter",
                                                            "scatter", "subdivide", "smooth"};

// "(" and ")" set apart, then split at white space.
std::vector<std::string> expression_tokens(std::string_view text) {
    std::string padded;
    padded.reserve(text.size());
    for (char c : text) {
        if (c == '(' || c == ')') {
            // Both sides get a space, so "(w)" splits into three tokens even when written without
            // blanks.
            padded += ' ';
            padded += c;
            padded += ' ';
        } else {
            padded += c;
        }
    }
    std::vector<std::string> out;
    for (auto token : sectline::split_words(padded)) {
        out.emplace_back(token);
    }
    return out;
}

std::string join(std::span<const std::string> parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += parts[i];
    }
    return out;
}

// The numbers of a dash value, split at every ","; no empty part.
std::optional<std::vector<float>> dash_lengths(std::string_view value) {
    std::vector<float> lengths;
    while (true) {
        std::size_t comma = value.find(',');
        // With no comma left, substr takes the rest of the value. An empty part is no number, so
        // "4,,2" and "4," both fail, while "4,2" gives 4 and 2.
        auto length = parse::number(value.substr(0, comma));
        if (!length) {
            return std::nullopt;
        }
        lengths.push_back(*length);
        // This test must come before the removal: npos + 1 wraps to 0, so nothing would be removed
        // and the loop would not end.
        if (comma == std::string_view::npos) {
            return lengths;
        }
        value.remove_prefix(comma + 1);
    }
}

// Applies one stroke option; false for an unknown key or a bad value.
bool stroke_option(Stroke &stroke, std::string_view key, std::string_view value) {
    // Plain cap sets both ends, because it passes both tests below; each of the other two keys is
    // stopped by one of them. Options apply in written order, so a later cap-end overrides the end
    // set by an earlier cap.
    if (key == "cap" || key == "cap-start" || key == "cap-end") {
        auto cap = from_word<LineCap>(value);
        if (!cap) {
            return false;
        }
        if (key != "cap-end") {
            stroke.cap_start = *cap;
        }
        if (key != "cap-start") {
            stroke.cap_end = *cap;
        }
        return true;
    }
    if (key == "join") {
        auto join = from_word<LineJoin>(value);
        if (!join) {
            return false;
        }
        stroke.join = *join;
        return true;
    }
    if (key == "miter-limit" || key == "dash-offset") {
        auto number = parse::number(value);
        if (!number) {
            return false;
        }
        (key == "miter-limit" ? stroke.miter_limit : stroke.dash_offset) = *number;
        return true;
    }
    if (key == "dash") {
        auto lengths = dash_lengths(value);
        if (!lengths) {
            return false;
        }
        stroke.dash = std::move(*lengths);
        return true;
    }
    return false;
}

// Operand counts of the draw words.
std::optional<std::size_t> operand_count(std::string_view word) {
    // Each word given a count here needs its branch in parse_draw, where the last branch takes any
    // word not tested before it.
    if (word == "M" || word == "L" || word == "through" || word == "curve") {
        return 1;
    }
    if (word == "Q") {
        return 2;
    }
    if (word == "C") {
        return 3;
    }
    if (word == "Z") {
        return 0;
    }
    return std::nullopt;
}

// Splits a draw value into commands, each a word followed by its operands. Operands are kept as
// names and not checked for existence; resolve_command does that later. A value without words
// gives an empty list, not a failure.
std::optional<std::vector<DrawCommand>> parse_draw(std::string_view value) {
    auto words = tokens(value);
    std::vector<DrawCommand> commands;
    std::size_t i = 0;
    while (i < words.size()) {
        std::string_view word = words[i++];
        auto count = operand_count(word);
        // i is at most words.size() here, so the subtraction cannot wrap. For "Q a b" it is 1,
        // leaving two words for the two operands; "Q a" leaves one and fails.
        if (!count || words.size() - i < *count) {
            return std::nullopt;
        }
        // Operands are read relative to i, which therefore moves past them only after the command
        // is built.
        auto operand = [&](std::size_t k) { return std::string(words[i + k]); };
        DrawCommand::Kind kind;
        if (word == "M") {
            kind = DrawCommand::Move{operand(0)};
        } else if (word == "L") {
            kind = DrawCommand::Line{operand(0)};
        } else if (word == "Q") {
            kind = DrawCommand::Quad{operand(0), operand(1)};
        } else if (word == "C") {
            kind = DrawCommand::Cubic{operand(0), operand(1), operand(2)};
        } else if (word == "Z") {
            kind = DrawCommand::Close{};
        } else if (word == "through") {
            kind = DrawCommand::Through{operand(0)};
        } else {
            kind = DrawCommand::Curve{operand(0)};
        }
        commands.push_back(DrawCommand{std::move(kind)});
        i += *count;
    }
    return commands;
}

// Stores one line in path. A repeated keyword replaces the earlier value, whereas modifier lines
// are appended and keep their order.
std::expected<void, PathError> read_line(Path &path, const detail::KeyedLine &line) {
    const std::string_view keyword = line.keyword;
    const std::string_view value = line.value;
    // Shared by the keywords that take exactly one name; the keyword goes into the error so that
    // the message can tell them apart.
    auto name_field = [&](std::optional<std::string> &field) -> std::expected<void, PathError> {
        auto name = one_name(value);
        if (!name) {
            return std::unexpected(PathError::Name{std::string(keyword), std::string(value)});
        }
        field = std::move(*name);
        return {};
    };
    if (keyword == "group") {
        return name_field(path.group);
    }
    if (keyword == "clip") {
        return name_field(path.clip);
    }
    if (keyword == "mask") {
        return name_field(path.mask);
    }
    if (keyword == "fill") {
        // No error can arise at this point: a name that matches no known paint is found only by
        // resolve_paint.
        path.fill = detail::paint_of(value);
        return {};
    }
    if (keyword == "fill-rule") {
        auto rule = from_word<FillRule>(value);
        if (!rule) {
            return std::unexpected(PathError::Rule{std::string(value)});
        }
        path.fill_rule = *rule;
        return {};
    }
    if (keyword == "stroke") {
        auto stroke = parse_stroke(value);
        if (!stroke) {
            return std::unexpected(std::move(stroke.error()));
        }
        path.stroke = std::move(*stroke);
        return {};
    }
    if (keyword == "blur") {
        auto blur = parse::number(value);
        if (!blur) {
            return std::unexpected(PathError::Blur{std::string(value)});
        }
        path.blur = *blur;
        return {};
    }
    if (keyword == "offset") {
        // An offset without a value is reported as an unknown line, quoting the whole line.
        if (value.empty()) {
            return std::unexpected(PathError::Unknown{std::string(line.line)});
        }
        path.offset = std::string(value);
        return {};
    }
    if (keyword == "shadow") {
        auto shadow = parse_shadow(value);
        if (!shadow) {
            return std::unexpected(PathError::Shadow{std::string(value)});
        }
        path.shadow = *shadow;
        return {};
    }
    if (keyword == "draw") {
        auto draw = parse_draw(value);
        if (!draw) {
            return std::unexpected(PathError::Draw{std::string(value)});
        }
        path.draw = std::move(*draw);
        return {};
    }
    for (std::string_view modifier : modifier_keywords) {
        if (keyword == modifier) {
            // The whole line is kept, not just its value, because the keyword is what tells the
            // modifiers apart later.
            path.modifiers.emplace_back(line.line);
            return {};
        }
    }
    return std::unexpected(PathError::Unknown{std::string(line.line)});
}

} // namespace

// Picks the message by the kind of error held. A kind without a lambda here does not compile.
std::string to_string(const PathError &error) {
    using E = PathError;
    return std::visit(Overloaded{
                          [](const E::Rule &e) { return fmt::format("invalid fill rule '{}'", e.value); },
                          [](const E::Stroke &e) { return fmt::format("invalid stroke '{}'", e.text); },
                          [](const E::Name &e) { return fmt::format("invalid {} '{}'", e.keyword, e.value); },
                          [](const E::Blur &e) { return fmt::format("invalid blur '{}'", e.value); },
                          [](const E::Shadow &e) { return fmt::format("invalid shadow '{}'", e.value); },
                          [](const E::Draw &e) { return fmt::format("invalid draw spec '{}'", e.value); },
                          [](const E::Unknown &e) { return fmt::format("unknown path line '{}'", e.line); },
                      },
                      error.kind());
}

std::expected<Path, sectdoc::ParseError> Path::parse(std::span<const std::string> lines) {
    Path path;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = keyed_line(lines[i]);
        // Lines that keyed_line yields nothing for are skipped, but they still count towards the
        // position in an error.
        if (!line) {
            continue;
        }
        if (auto read = read_line(path, *line); !read) {
            // The position is counted from 1 within the lines of this block.
            return std::unexpected(sectdoc::ParseError::section_at(i + 1, std::move(read.error())));
        }
    }
    return path;
}

std::expected<Path, sectdoc::ParseError> Path::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Path>(block);
}

// Moves index past one prefix expression and tells whether it was complete. Only the shape is
// checked: any token that is neither a parenthesis nor an operator counts as an operand. After a
// failure index may stand in the middle of the expression, so the caller must give up.
bool skip_expression(std::span<const std::string> tokens, std::size_t &index) {
    // Pending work, innermost last: an expression to read, or a ")" to match. Kept on the heap so
    // that deep nesting cannot exhaust the call stack.
    enum class Need : unsigned char { Expression, Close };
    std::vector<Need> pending{Need::Expression};
    while (!pending.empty()) {
        Need need = pending.back();
        pending.pop_back();
        if (index >= tokens.size()) {
            return false;
        }
        const std::string &token = tokens[index++];
        if (need == Need::Close) {
            if (token != ")") {
                return false;
            }
            continue;
        }
        if (token == ")") {
            return false;
        }
        if (token == "(") {
            // Close is pushed first so that the expression, on top of it, is read before the ")"
            // is expected. For "( w )" the stack goes from Expression to Close, Expression, then
            // Close, then empty. "()" fails, since ")" arrives where an expression is due.
            pending.push_back(Need::Close);
            pending.push_back(Need::Expression);
        } else if (values::operator_from_word(token)) {
            // An operator stands before its two operands, so one pending expression turns into
            // two.
            pending.push_back(Need::Expression);
            pending.push_back(Need::Expression);
        }
    }
    return true;
}

// Reads a paint, a width expression and then pairs of option and value. For "ink ( w ) join K" the
// words are ink, (, w, ), join, K; skipping the width moves i from 1 to 4, so three words form the
// width and the pairs start at join.
std::expected<RawStroke, PathError> parse_stroke(std::string_view text) {
    auto fail = [&] { return std::unexpected(PathError::Stroke{std::string(text)}); };
    std::vector<std::string> words = expression_tokens(text);
    if (words.empty()) {
        return fail();
    }
    RawStroke raw;
    raw.stroke.paint = detail::paint_of(words[0]);
    // finalize_path overwrites this width with the value computed from raw.width.
    raw.stroke.width = values::Value::number(1.0f);
    std::size_t i = 1;
    // The width is mandatory: a stroke with only a paint has no token left and fails here.
    if (!skip_expression(words, i)) {
        return fail();
    }
    raw.width = join(std::span(words).subspan(1, i - 1));
    while (i < words.size()) {
        // A key without a value fails before words[i + 1] is read.
        if (i + 1 >= words.size() || !stroke_option(raw.stroke, words[i], words[i + 1])) {
            return fail();
        }
        i += 2;
    }
    return raw;
}

// Takes exactly four words: the two offsets, the blur and the color. The color must therefore be
// written without blanks.
std::optional<Shadow> parse_shadow(std::string_view value) {
    auto words = tokens(value);
    if (words.size() != 4) {
        return std::nullopt;
    }
    auto dx = parse::number(words[0]);
    auto dy = parse::number(words[1]);
    auto blur = parse::number(words[2]);
    auto color = tincture::Color::from_str(words[3]);
    if (!dx || !dy || !blur || !color) {
        return std::nullopt;
    }
    return Shadow{*dx, *dy, *blur, *color};
}

} // namespace vellum::sections
