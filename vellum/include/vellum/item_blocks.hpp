/*
 * Declares, for five kinds of item, the record a block is read into and the error its reader can
 * report. References to points, groups, paints and parameters stay text here, because a block may
 * name something another file defines; the `finalize_*` steps resolve them once all files are
 * merged. Properties are optional where the merge works property by property, so "not written"
 * stays distinct from "written with an empty or zero value"; a gradient has no such state and is
 * replaced whole. Each error class pairs with a `to_string` overload and an fmt formatter.
 */
#pragma once
// The readers of the "##" blocks under "# Texts", "# Groups", "# Images", "# Patterns" and
// "# Gradients". Like path blocks, every line sets one property and names stay text.
#include <array>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>

#include <vellum/keywords.hpp>
#include <vellum/paint.hpp>
#include <vellum/shapes.hpp>

namespace vellum::sections {

class TextError {
public:
    struct Font {
        std::string value;
    };
    struct Align {
        std::string value;
    };
    struct Name {
        // Several properties of a text hold names, so the keyword has to travel with the value for
        // the message to tell them apart.
        std::string keyword;
        std::string value;
    };
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Font, Align, Name, Unknown>;

    // Not explicit, so `TextError::Font{"x"}` converts by itself where a `TextError` is expected.
    // The constraint makes unrelated types fail at overload resolution instead of inside the
    // initialiser.
    template <class V>
    requires std::constructible_from<Kind, V> TextError(V kind) : kind_(std::move(kind)) {}
    // The reference points into this object, so keep the error alive while visiting it.
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

class GroupError {
public:
    struct Opacity {
        std::string value;
    };
    struct Blur {
        std::string value;
    };
    struct Shadow {
        std::string value;
    };
    struct Name {
        std::string keyword;
        std::string value;
    };
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Opacity, Blur, Shadow, Name, Unknown>;

    template <class V>
    requires std::constructible_from<Kind, V> GroupError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

class ImageError {
public:
    struct Corners {
        std::string value;
    };
    struct Group {
        std::string value;
    };
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Corners, Group, Unknown>;

    template <class V>
    requires std::constructible_from<Kind, V> ImageError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

class PatternError {
public:
    struct Tile {
        std::string value;
    };
    struct Repeat {
        std::string value;
    };
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Tile, Repeat, Unknown>;

    template <class V>
    requires std::constructible_from<Kind, V> PatternError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

class GradientError {
public:
    struct Invalid {
        std::string line;
    };
    // Reported for the block as a whole, hence no line text to quote.
    struct NoKind {};
    struct Unknown {
        std::string line;
    };
    using Kind = std::variant<Invalid, NoKind, Unknown>;

    template <class V>
    requires std::constructible_from<Kind, V> GradientError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

std::string to_string(const TextError &error);
std::string to_string(const GroupError &error);
std::string to_string(const ImageError &error);
std::string to_string(const PatternError &error);
std::string to_string(const GradientError &error);

// Each reader: `parse` takes one block's lines (numbered from 1) and fails as `SectionAt` at the
// first bad line; `parse_nested` moves that line to the document line. Child blocks are not read.

struct FontSpec {
    std::string family; // not empty
    float size = 0.0f;

    bool operator==(const FontSpec &) const = default;
};

// Distinct from `vellum::Text`, which `finalize_text` builds from this. If an import sets font and
// fill and the root sets only fill, the merged text has the import's font and the root's fill.
struct Text {
    std::optional<std::string> group;
    std::optional<std::string> at;
    // Empty content is a set value and can replace an imported text; an absent one leaves the
    // import's in place.
    std::optional<std::string> content; // may be empty
    std::optional<FontSpec> font;
    std::optional<Paint> fill;
    std::optional<TextAlign> align;

    static std::expected<Text, sectdoc::ParseError> parse(std::span<const std::string> lines);
    static std::expected<Text, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Text &) const = default;
};

struct Group {
    // Kept as text because an expression such as "mul fade 0.5" needs the parameter table, which
    // exists only at assembly.
    std::optional<std::string> opacity; // a value expression as written
    // Must name a group; `check_group_chains` requires that following parents ends at a group
    // without one.
    std::optional<std::string> parent;
    // Clip and mask may name a group or a path, which is why the two may not share a name
    // (`check_stencils`).
    std::optional<std::string> clip;
    std::optional<std::string> mask;
    std::optional<float> blur;
    std::optional<Shadow> shadow;

    static std::expected<Group, sectdoc::ParseError> parse(std::span<const std::string> lines);
    static std::expected<Group, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Group &) const = default;
};

struct Image {
    std::optional<std::string> group;
    std::optional<std::string> source; // may be empty
    // All four names are one property: they are set or absent together, and their order counts in
    // comparison.
    std::optional<std::array<std::string, 4>> corners;

    static std::expected<Image, sectdoc::ParseError> parse(std::span<const std::string> lines);
    static std::expected<Image, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Image &) const = default;
};

struct Pattern {
    std::optional<std::vector<std::string>> tiles; // one or more path or group names
    std::optional<std::array<std::string, 3>> repeat;

    static std::expected<Pattern, sectdoc::ParseError> parse(std::span<const std::string> lines);
    static std::expected<Pattern, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Pattern &) const = default;
};

// Has no "not set" state: a default-constructed value is a `Linear` with two empty names. A block
// without a kind line therefore needs its own error, `GradientError::NoKind`.
struct GradientKind {
    struct Linear {
        std::string from;
        std::string to;
        bool operator==(const Linear &) const = default;
    };
    struct Radial {
        std::string center;
        // Both radii are plain numbers, unlike the centre, so they cannot refer to a parameter.
        float radius = 0.0f;
        float focal_radius = 0.0f;
        bool operator==(const Radial &) const = default;
    };
    using Kind = std::variant<Linear, Radial>;

    Kind kind;

    // Null when the other alternative is held; the pointer is invalid once `kind` is reassigned or
    // destroyed.
    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const GradientKind &) const = default;
};

struct Gradient {
    GradientKind kind;
    std::vector<GradientStop> stops; // in line order

    static std::expected<Gradient, sectdoc::ParseError> parse(std::span<const std::string> lines);
    static std::expected<Gradient, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Gradient &) const = default;
};

} // namespace vellum::sections

// Expand at global scope and before the type is first formatted, since it specialises a template
// of `fmt`. Inheriting the string_view formatter makes width and alignment apply to the whole
// message, and the temporary from `to_string` lives until `format` returns.
#define VELLUM_ERROR_FORMATTER(Type)                                                                         \
    template <> struct fmt::formatter<vellum::sections::Type> : fmt::formatter<std::string_view> {           \
        auto format(const vellum::sections::Type &e, fmt::format_context &ctx) const {                       \
            return fmt::formatter<std::string_view>::format(vellum::sections::to_string(e), ctx);            \
        }                                                                                                    \
    };
// A new error class needs its `to_string` overload above and a line here, before the macro is
// undefined.
VELLUM_ERROR_FORMATTER(TextError)
VELLUM_ERROR_FORMATTER(GroupError)
VELLUM_ERROR_FORMATTER(ImageError)
VELLUM_ERROR_FORMATTER(PatternError)
VELLUM_ERROR_FORMATTER(GradientError)
#undef VELLUM_ERROR_FORMATTER
