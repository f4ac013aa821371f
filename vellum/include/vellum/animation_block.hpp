#pragma once
// The reader of "# Animations": each "##" block is one animation, each "###" block in it one frame
// numbered by its header text. Frames keep names and value texts; assembly resolves them.
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>

#include <vellum/keywords.hpp>

namespace vellum::sections {

class AnimationError {
public:
    struct MissingDuration {};
    struct Duration {
        std::string text;
    };
    struct Easing {
        std::string line;
    };
    struct Line {
        std::string line;
    };
    using Kind = std::variant<MissingDuration, Duration, Easing, Line>;

    template <class V>
    requires std::constructible_from<Kind, V> AnimationError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }

private:
    Kind kind_;
};

std::string to_string(const AnimationError &error);

// A frame line "name X Y": the point's new coordinates, each with its edge (none for a plain number).
struct PointOverride {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::optional<Edge> x_edge;
    std::optional<Edge> y_edge;

    bool operator==(const PointOverride &) const = default;
};

// A frame line "name VALUE": a parameter or colour slot value, classified by assembly.
struct ValueOverride {
    std::string name;
    std::string value;

    bool operator==(const ValueOverride &) const = default;
};

struct AnimationFrame {
    std::vector<PointOverride> points;
    std::vector<ValueOverride> values;
    std::string number; // the "###" header text
    float duration = 0.0f;
    vellum::Easing easing = vellum::Easing::Step;

    bool operator==(const AnimationFrame &) const = default;
};

// Reads one "###" frame block; any error is `SectionAt` at the block's own first kept line.
std::expected<AnimationFrame, sectdoc::ParseError> parse_frame(const sectdoc::Instance &block);

struct Animation {
    std::vector<AnimationFrame> frames; // one per "###" block, in block order

    // The block's own lines are not read: an animation is its frames.
    static std::expected<Animation, sectdoc::ParseError> parse(std::span<const std::string> lines);
    // `parse_frame` of every "###" child in order; the first error ends the block.
    static std::expected<Animation, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    bool operator==(const Animation &) const = default;
};

} // namespace vellum::sections

template <> struct fmt::formatter<vellum::sections::AnimationError> : fmt::formatter<std::string_view> {
    auto format(const vellum::sections::AnimationError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::sections::to_string(e), ctx);
    }
};
