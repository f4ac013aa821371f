#pragma once

#include <expected>
#include <functional>
#include <map>
#include <span>
#include <string>

#include <sectdoc/parse_error.hpp>

namespace tunesmith::track::multisong::snapshot {

// Parameter values the player applies at once, ordered by name.
struct Snapshot {
    std::map<std::string, float, std::less<>> values;

    // "<param> <value>" lines; a failing line is a block error around its `Line` error.
    static std::expected<Snapshot, sectdoc::ParseError> parse(std::span<const std::string> lines);
    void serialize(std::string &out) const;

    bool operator==(const Snapshot &) const = default;
};

} // namespace tunesmith::track::multisong::snapshot
