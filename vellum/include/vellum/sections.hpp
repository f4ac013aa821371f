#pragma once
// The block readers of every "#" section of a shape document.
#include <expected>
#include <span>
#include <string>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>

#include <vellum/animation_block.hpp>
#include <vellum/item_blocks.hpp>
#include <vellum/path_block.hpp>

namespace vellum::sections {

// The items of the line sections ("Points", "Parameters", "Colors"): a "##" block inside them is
// kept by name only and its lines are never read.
template <class Tag> struct Placeholder {
    static std::expected<Placeholder, sectdoc::ParseError> parse(std::span<const std::string>) { return {}; }
    static std::expected<Placeholder, sectdoc::ParseError> parse_nested(const sectdoc::Instance &) {
        return {};
    }
    bool operator==(const Placeholder &) const = default;
};

using PointsPlaceholder = Placeholder<struct PointsTag>;
using ParametersPlaceholder = Placeholder<struct ParametersTag>;
using ColorsPlaceholder = Placeholder<struct ColorsTag>;

} // namespace vellum::sections
