#pragma once
// A resolved shape and animation document: every name of the text resolved to an index or checked
// to exist. Built once by loading and assembly, read-only afterwards; copies share nothing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <quadrel/vector.hpp>
#include <tincture/color.hpp>

#include <vellum/command.hpp>
#include <vellum/keywords.hpp>
#include <vellum/modifiers.hpp>
#include <vellum/ordered_map.hpp>
#include <vellum/paint.hpp>
#include <vellum/values.hpp>

namespace vellum {

// One drawable path.
struct ShapePath {
    std::string name;
    std::optional<std::string> group;
    std::optional<std::string> clip; // a path or group whose shape clips this path
    std::optional<std::string> mask; // a path or group used as this path's mask
    std::optional<Paint> fill;       // none: not filled
    FillRule fill_rule = FillRule::NonZero;
    std::optional<Stroke> stroke; // none: not stroked
    float blur = 0.0f;
    std::optional<values::Value> offset;
    std::optional<Shadow> shadow;
    // The draw line resolved, or for a path with modifier lines the commands its stack produced,
    // which may use generated points.
    std::vector<Command> commands;
    std::optional<modifiers::Stack> stack; // present when the path has modifier lines

    bool operator==(const ShapePath &) const = default;
};

struct Text {
    std::size_t at = 0; // anchor point
    std::string content;
    std::string font; // empty when the block names none
    float size = 0.0f;
    std::optional<Paint> fill;
    TextAlign align = TextAlign::Start;
    std::optional<std::string> group;

    bool operator==(const Text &) const = default;
};

struct Group {
    values::Value opacity;
    std::optional<std::string> parent;
    std::optional<std::string> clip;
    std::optional<std::string> mask;
    float blur = 0.0f;
    std::optional<Shadow> shadow;

    bool operator==(const Group &) const = default;
};

struct Image {
    std::string source;                   // the image file named by the block
    std::array<std::size_t, 4> corners{}; // point indices
    std::optional<std::string> group;

    bool operator==(const Image &) const = default;
};

struct Pattern {
    std::vector<std::string> tiles;      // paths or groups drawn together as one tile
    std::array<std::size_t, 3> repeat{}; // origin, then the ends of the tile's two edge vectors

    bool operator==(const Pattern &) const = default;
};

struct GradientStop {
    float offset = 0.0f;
    tincture::Color color;

    bool operator==(const GradientStop &) const = default;
};

struct GradientKind {
    struct Linear {
        std::size_t from;
        std::size_t to;
        bool operator==(const Linear &) const = default;
    };
    struct Radial {
        std::size_t center;
        float radius;
        float focal_radius;
        bool operator==(const Radial &) const = default;
    };
    using Kind = std::variant<Linear, Radial>;

    Kind kind;

    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const GradientKind &) const = default;
};

struct Gradient {
    GradientKind kind;
    std::vector<GradientStop> stops; // in the order written

    bool operator==(const Gradient &) const = default;
};

// One animation frame: what it overrides, by index, in line order.
struct Frame {
    IndexMap<quadrel::vector::Vector> points;
    IndexMap<float> parameters;
    IndexMap<tincture::Color> colors;
    float duration = 0.0f; // seconds to the next frame
    Easing easing = Easing::Step;

    bool operator==(const Frame &) const = default;
};

struct Animation {
    std::vector<Frame> frames; // in the order 0, 1, 2, ...

    // The sum of the frame durations in frame order; 0 without frames.
    float duration() const;

    bool operator==(const Animation &) const = default;
};

// The edges of a point given relative to an edge of the figure; none for an axis given as a plain
// number.
struct PointAnchor {
    std::optional<Edge> x;
    std::optional<Edge> y;

    bool operator==(const PointAnchor &) const = default;
};

struct Shapes {
    // Every point (base, derived, generated) at its rest position; its order is the point index.
    NameMap<quadrel::vector::Vector> points;
    std::vector<ShapePath> paths; // draw order: later paths lie on top
    NameMap<Gradient> gradients;
    NameMap<Pattern> patterns;
    NameMap<Group> groups;
    NameMap<Text> texts;
    NameMap<Image> images;
    NameMap<Animation> animations;
    NameMap<PointAnchor> anchors; // only the points given relative to an edge
    NameMap<float> parameters;    // defaults; the order is the parameter index
    NameMap<values::Derivation> derived;
    NameMap<tincture::Color> colors;                     // colour slots with their defaults
    NameMap<std::vector<quadrel::vector::Vector>> lists; // fixed point lists
    NameMap<modifiers::Generated> generated;

    // The index of the point with exactly that name.
    std::optional<std::size_t> point_index(std::string_view name) const;

    bool operator==(const Shapes &) const = default;
};

} // namespace vellum
