#pragma once
// The error of loading and assembling a shape document. Names in the messages come first as the
// offending name, then the item that holds it.
#include <string>
#include <variant>

#include <fmt/format.h>

#include <sectdoc/parse_error.hpp>

namespace vellum {

class Error {
public:
    // The root document's text, an animation import or a Points/Parameters/Colors line is malformed.
    struct Parse {
        sectdoc::ParseError error;
    };
    struct RootNotLoaded {
        std::string path;
    };
    struct NotUtf8 {
        std::string path;
    };
    // An imported file was read but its text is malformed.
    struct Import {
        std::string path;
        sectdoc::ParseError error;
    };
    struct NoPoints {};
    struct UnknownPoint {
        std::string point;
        std::string item;
    };
    struct UnknownList {
        std::string list;
        std::string path;
    };
    struct AnchorMismatch {
        std::string point;
        std::string animation;
    };
    struct UnknownPaint {
        std::string paint;
        std::string item;
    };
    struct UnknownGroup {
        std::string group;
        std::string item;
    };
    struct GroupCycle {
        std::string group;
    };
    // A clip, mask or pattern tile source that is neither a path nor a group.
    struct UnknownStencil {
        std::string name;
        std::string item;
    };
    struct GroupPathClash {
        std::string name;
    };
    struct NoDrawCommands {
        std::string path;
    };
    struct TextWithoutAt {
        std::string text;
    };
    struct ImageWithoutCorners {
        std::string image;
    };
    struct UnknownParameter {
        std::string parameter;
        std::string item;
    };
    struct DerivedOutOfOrder {
        std::string point;
        std::string from;
    };
    struct DerivedOverride {
        std::string point;
        std::string animation;
    };
    struct ModifiersOnList {
        std::string path;
    };
    struct UnknownRegion {
        std::string region;
        std::string path;
    };
    struct FrameOutOfSequence {
        std::string animation;
        std::string frame; // the frame's header text
    };
    using Kind =
        std::variant<Parse, RootNotLoaded, NotUtf8, Import, NoPoints, UnknownPoint, UnknownList,
                     AnchorMismatch, UnknownPaint, UnknownGroup, GroupCycle, UnknownStencil, GroupPathClash,
                     NoDrawCommands, TextWithoutAt, ImageWithoutCorners, UnknownParameter, DerivedOutOfOrder,
                     DerivedOverride, ModifiersOnList, UnknownRegion, FrameOutOfSequence>;

    template <class V>
    requires std::constructible_from<Kind, V> Error(V kind) : kind_(std::move(kind)) {}

    const Kind &kind() const { return kind_; }
    template <class V> const V *get_if() const { return std::get_if<V>(&kind_); }

private:
    Kind kind_;
};

std::string to_string(const Error &error);

} // namespace vellum

template <> struct fmt::formatter<vellum::Error> : fmt::formatter<std::string_view> {
    auto format(const vellum::Error &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::to_string(e), ctx);
    }
};
