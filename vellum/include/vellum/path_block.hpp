#pragma once
// The reader of a "## name" block under "# Paths": every line sets one property; names, values and
// modifier lines stay text until assembly resolves them.
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>

#include <vellum/keywords.hpp>
#include <vellum/paint.hpp>

namespace vellum::sections {

// One command of a draw line, its operands as the tokens written.
struct DrawCommand {
    struct Move {
        std::string to;
        bool operator==(const Move &) const = default;
    };
    struct Line {
        std::string to;
        bool operator==(const Line &) const = default;
    };
    struct Quad {
        std::string control;
        std::string to;
        bool operator==(const Quad &) const = default;
    };
    struct Cubic {
        std::string control1;
        std::string control2;
        std::string to;
        bool operator==(const Cubic &) const = default;
    };
    struct Close {
        bool operator==(const Close &) const = default;
    };
    struct Through {
        std::string list;
        bool operator==(const Through &) const = default;
    };
    struct Curve {
        std::string list;
        bool operator==(const Curve &) const = default;
    };
    using Kind = std::variant<Move, Line, Quad, Cubic, Close, Through, Curve>;

    Kind kind;

    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const DrawCommand &) const = default;
};

// A parsed "stroke" line: everything but the width read, the width kept as its expression's tokens
// joined by single spaces. `stroke.width` holds the constant 1 until assembly reads the text.
struct RawStroke {
    Stroke stroke;
    std::string width;

    bool operator==(const RawStroke &) const = default;
};

class PathError {
public:
    struct Rule {
        std::string value;
    };
    struct Stroke {
        std::string text;
    };
    // A group, clip or mask that is not one name.
    struct Name {
        std::string keyword;
        std::string value;
    };
    struct Blur {
        std::string value;
    };
    struct Shadow {
        std::string value;
    };
    struct Draw {
        std::string value;
    };
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Rule, Stroke, Name, Blur, Shadow, Draw, Unknown>;

    template <class V>
    requires std::constructible_from<Kind, V> PathError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

std::string to_string(const PathError &error);

// Every field but `modifiers` is absent until a line sets it.
struct Path {
    std::optional<std::string> group;
    std::optional<std::string> clip;
    std::optional<std::string> mask;
    std::optional<Paint> fill;
    std::optional<FillRule> fill_rule;
    std::optional<RawStroke> stroke;
    std::optional<float> blur;
    std::optional<std::string> offset; // a value expression as written
    std::optional<Shadow> shadow;
    std::optional<std::vector<DrawCommand>> draw; // present and empty for a bare "draw"
    std::vector<std::string> modifiers;           // whole trimmed modifier lines, in block order

    // The lines of one block, numbered from 1; the first bad line fails as `SectionAt` at its number.
    static std::expected<Path, sectdoc::ParseError> parse(std::span<const std::string> lines);
    // `parse` of the block's own lines with an error moved to the document line; children unread.
    static std::expected<Path, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Path &) const = default;
};

// The value of a "stroke" line, or `PathError::Stroke` with the text as written.
std::expected<RawStroke, PathError> parse_stroke(std::string_view text);

// Moves `index` over one prefix expression: a parenthesised expression, an operator word with its two
// operands, or any other single token. False when the tokens end early or a parenthesis is unmatched.
bool skip_expression(std::span<const std::string> tokens, std::size_t &index);

// "DX DY BLUR COLOUR": three numbers and a colour literal, else nothing.
std::optional<Shadow> parse_shadow(std::string_view value);

} // namespace vellum::sections

template <> struct fmt::formatter<vellum::sections::PathError> : fmt::formatter<std::string_view> {
    auto format(const vellum::sections::PathError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::sections::to_string(e), ctx);
    }
};
