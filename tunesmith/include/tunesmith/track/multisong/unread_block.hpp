#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/parse_error.hpp>

namespace tunesmith::track::multisong {

// The entry of a section whose block grammar this library does not read yet: the block's lines kept as
// written and written back unchanged. It refers to nothing, so renaming leaves it alone.
struct UnreadBlock {
    std::vector<std::string> lines;

    static std::expected<UnreadBlock, sectdoc::ParseError> parse(std::span<const std::string> lines);
    void serialize(std::string &out) const;

    bool operator==(const UnreadBlock &) const = default;
};

} // namespace tunesmith::track::multisong
