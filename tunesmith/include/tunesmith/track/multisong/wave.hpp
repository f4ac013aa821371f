#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/song/curve.hpp>

namespace tunesmith::track::multisong::wave {

// A user-drawn period: breakpoints with x in 0..1, non-decreasing.
struct Wave {
    std::vector<song::WavePoint> points;

    // "<x> <y> [curve]" lines; a failing line is a line error around a `Line` error of the same index.
    static std::expected<Wave, sectdoc::ParseError> parse(std::span<const std::string> lines);
    void serialize(std::string &out) const;

    bool operator==(const Wave &) const = default;
};

} // namespace tunesmith::track::multisong::wave
