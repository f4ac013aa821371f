#pragma once
// The fighter lists of the match tools: roster ids separated by commas, each optionally ending in
// ":easy", ":normal" or ":hard", the level of a CPU player.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zoomfray/input/device.hpp>

namespace matchrun {

struct FighterEntry {
    std::string id;
    std::optional<zoomfray::versus::device::Level> level; // none without a suffix
};

// Appends the fighters of one list (trimmed and lower-cased, 1 or more); the message of the first bad
// item otherwise, control characters escaped.
std::expected<void, std::string> add_fighters(std::vector<FighterEntry> &fighters, std::string_view list);

} // namespace matchrun
