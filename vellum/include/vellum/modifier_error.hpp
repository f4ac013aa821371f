#pragma once
// The errors of modifier lines and of running them. They reach the loader's caller as `Error::Parse`
// around a `Section` error, shown without a line number.
#include <cstddef>
#include <string>
#include <variant>

#include <fmt/format.h>

#include <vellum/error.hpp>

namespace vellum::modifiers {

class ModifierError {
public:
    struct Invalid { // the line, or its tokens joined by single blanks
        std::string text;
    };
    struct Count { // the path's name
        std::string path;
    };
    struct Seed {
        std::string path;
    };
    struct Negative {
        std::string path;
    };
    // A constant count above what the modifier allows.
    struct CountAbove {
        std::string path;
        std::size_t bound;
    };
    // The modifiers of the path would take the document past its generated points.
    struct TooManyPoints {
        std::string path;
    };
    // The modifiers of the path would take the document past its draw commands.
    struct TooManyCommands {
        std::string path;
    };
    // A scatter whose samples times the edges of its flattened region pass the bound.
    struct TooMuchScatter {
        std::string path;
    };
    using Kind = std::variant<Invalid, Count, Seed, Negative, CountAbove, TooManyPoints, TooManyCommands,
                              TooMuchScatter>;

    template <class V>
    requires std::constructible_from<Kind, V> ModifierError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }
    template <class V> const V *get_if() const { return std::get_if<V>(&kind_); }

private:
    Kind kind_;
};

std::string to_string(const ModifierError &error);

// The document error that carries a modifier error.
Error to_error(ModifierError error);

// At most this many points are generated for one document, and the final outlines of its paths hold
// at most this many commands together; a document past either fails naming the path.
inline constexpr std::size_t max_generated_points = std::size_t{1} << 18;
// Points named after one point with one suffix ("knee_mid", "knee_mid_", ...) are at most this many.
inline constexpr std::size_t max_same_name_points = 256;
// A scatter tests at most 32 spots per sample against every edge of its region: samples times
// region edges are at most this many, and a region has at most `max_region_edges` edges.
inline constexpr std::size_t max_scatter_work = std::size_t{1} << 25;
inline constexpr std::size_t max_region_edges = std::size_t{1} << 22;
inline constexpr std::size_t max_modified_commands = std::size_t{1} << 20;

} // namespace vellum::modifiers

template <> struct fmt::formatter<vellum::modifiers::ModifierError> : fmt::formatter<std::string_view> {
    auto format(const vellum::modifiers::ModifierError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::modifiers::to_string(e), ctx);
    }
};
