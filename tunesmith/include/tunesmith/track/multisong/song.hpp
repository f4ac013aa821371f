#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/track/format/parse_error.hpp>
#include <tunesmith/track/multisong/jump.hpp>
#include <tunesmith/track/multisong/rename.hpp>
#include <tunesmith/track/multisong/song_position.hpp>

namespace tunesmith::track::multisong {

// A song's tempo taken from a parameter times a scale.
struct TempoParam {
    std::string name;
    float scale = 1.0f;

    bool operator==(const TempoParam &) const = default;
};

// The unit the player plays: layers rendered together under a tempo ramp, with markers, parameters and
// jumps. Its name is the name of its block.
struct Song {
    float bpm = 120.0f;
    // Tempo at the end of the song over `bpm`.
    float end_ratio = 1.0f;
    // When set, replaces the fixed tempo.
    std::optional<TempoParam> tempo_param;
    // In beats.
    std::optional<float> length;
    std::uint32_t beats_per_bar = 4;
    std::uint32_t beat_unit = 4;
    std::optional<std::uint32_t> seed;
    // Parameter defaults, ordered by name.
    std::map<std::string, float, std::less<>> params;
    std::vector<std::string> layers;
    // Sorted by beat; names unique.
    std::vector<Marker> markers;
    std::vector<Jump> jumps;
    std::vector<JumpAt> jump_ats;

    // Reads a song block; a failure is a `Line` error with the line's index within the block.
    static std::expected<Song, format::ParseError> read(std::span<const std::string> lines);
    // `read` as a section item: a failure is a block error around the `Line` error.
    static std::expected<Song, sectdoc::ParseError> parse(std::span<const std::string> lines);

    // Renames the layers, jump targets and transition motifs and sounds this song refers to.
    void rename_references(const RenameMap &renames);

    // Appends the block body, one directive per line.
    void serialize(std::string &out) const;

    bool operator==(const Song &) const = default;
};

} // namespace tunesmith::track::multisong
