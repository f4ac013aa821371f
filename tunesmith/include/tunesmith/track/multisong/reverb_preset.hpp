#pragma once

#include <expected>
#include <span>
#include <string>

#include <sectdoc/parse_error.hpp>

namespace tunesmith::track::multisong {

// Reverb settings a layer's "reverb <name>" effect can name.
struct ReverbPreset {
    float room_size = 0.5f; // 0..1
    float decay = 0.7f;     // 0..1
    float mix = 0.4f;       // 0..1
    float predelay = 0.01f; // seconds, at least 0

    // "<key> <value>" lines; a failing line is a block error around its `Line` error.
    static std::expected<ReverbPreset, sectdoc::ParseError> parse(std::span<const std::string> lines);
    // Always all four keys.
    void serialize(std::string &out) const;

    bool operator==(const ReverbPreset &) const = default;
};

} // namespace tunesmith::track::multisong
