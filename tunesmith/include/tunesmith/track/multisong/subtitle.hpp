#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/song/subtitle.hpp>
#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::format {

// "<beat> <text>": the beat (label "subtitle beat") and the trimmed rest, possibly empty.
std::expected<song::Subtitle, ParseError> parse_subtitle_line(std::string_view line, std::size_t index);

} // namespace tunesmith::track::format

namespace tunesmith::track::multisong::subtitle {

// The texts shown while the song of the same name plays, sorted by beat (stable).
struct SubtitleTrack {
    std::vector<song::Subtitle> subtitles;

    // A failing line is a block error around its `Line` error.
    static std::expected<SubtitleTrack, sectdoc::ParseError> parse(std::span<const std::string> lines);
    void serialize(std::string &out) const;

    bool operator==(const SubtitleTrack &) const = default;
};

} // namespace tunesmith::track::multisong::subtitle
