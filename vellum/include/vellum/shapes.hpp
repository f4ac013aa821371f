#pragma once
// A resolved shape and animation document: every name of the text resolved to an index or checked
// to exist. Built once by loading and assembly, read-only afterwards; copies share nothing.
#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <quadrel/vector.hpp>
#include <tincture/color.hpp>

#include <vellum/command.hpp>
#include <vellum/error.hpp>
#include <vellum/geometry.hpp>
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

    // The path flattened with `curve_segments` per curve; when `distance` is above 0 every polyline
    // is replaced by its offset ring (closed) with `corner_segments` per round corner.
    std::vector<geometry::Polyline> fattened(std::span<const quadrel::vector::Vector> positions,
                                             std::uint16_t curve_segments, float distance,
                                             std::uint16_t corner_segments) const;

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

    // Given a file path and the refresh flag of the import being read (false for the root), the
    // file's whole text, or nothing when there is none to read.
    using SourceReader = std::function<std::optional<std::string>(const std::filesystem::path &, bool)>;

    // Loads the document whose root file is at `path` with its imports, every file read through
    // `reader`, and assembles it.
    static std::expected<Shapes, Error> load(const std::filesystem::path &path, const SourceReader &reader);

    // The index of the point with exactly that name.
    std::optional<std::size_t> point_index(std::string_view name) const;

    // Sampling. Given values stand for the parameters (or colour slots) by position: a shorter list
    // leaves the rest at their defaults, values past the end are ignored. Nothing here fails.

    // The parameter value list: one value per parameter, given or default.
    std::vector<float> parameter_values(std::span<const float> given = {}) const;
    // The colour value list: one colour per slot, given or default.
    std::vector<tincture::Color> color_values(std::span<const tincture::Color> given = {}) const;

    // The rest pose: one position per point, derived and generated points placed.
    std::vector<quadrel::vector::Vector> base_points() const;
    // The pose of one frame: its point and parameter overrides applied, then settled.
    std::vector<quadrel::vector::Vector> frame_points(const Frame &frame) const;
    std::vector<quadrel::vector::Vector> frame_points_with(const Frame &frame,
                                                           std::span<const float> given) const;
    // Recomputes the derived and generated points of a position list in place, in point order.
    void settle(std::vector<quadrel::vector::Vector> &positions, std::span<const float> given = {}) const;
    // Settles the stored positions under the default parameter values (the end of assembly).
    void refresh();

    // The product of the opacities of the path's group chain; 1 without a group.
    float path_opacity_with(const ShapePath &path, std::span<const float> given = {}) const;
    // True when the path, or a group on its chain, serves as a clip, mask or pattern tile.
    bool is_stencil(const ShapePath &path) const;
    // True when the name is the clip or mask of a path or group, or a tile of a pattern.
    bool stencil_target(std::string_view name) const;

    bool operator==(const Shapes &) const = default;
};

} // namespace vellum
