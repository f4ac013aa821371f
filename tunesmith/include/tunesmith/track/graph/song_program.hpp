#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace tunesmith::track::graph {

// The entry text with its imports merged in: "std:" libraries, else the text named by an import's file
// name, else skipped; the entry counts as loaded. Of two texts with one name the later is used. Not
// yet checked: `SongProgram::from_document` does that.
std::expected<multisong::TrackDocument, sectdoc::ParseError>
load_merged(std::string_view entry_name, const std::vector<std::pair<std::string, std::string>> &sources);

// A track document with everything it imports merged in, checked, with its entry song. Built once and
// then only read.
struct SongProgram {
    multisong::TrackDocument document;
    std::string entry;
    // Where sample files of sounds are looked up; none for programs built from texts.
    std::optional<std::filesystem::path> base_dir;

    // Builds from named texts: imports are "std:" libraries, else the text named by the import's file
    // name, else skipped. Of two texts with one name the later is used.
    static std::expected<SongProgram, sectdoc::ParseError>
    from_sources(std::string_view entry_name,
                 const std::vector<std::pair<std::string, std::string>> &sources);

    // Checks a merged document and picks its first song as the entry.
    static std::expected<SongProgram, sectdoc::ParseError>
    from_document(multisong::TrackDocument document, std::optional<std::filesystem::path> base_dir);

    const multisong::Song *entry_song() const;
    // The song's length in beats ("@length", else from the layers its names find); none for no such song.
    std::optional<float> song_length(std::string_view song) const;

    // Names of layers that reach themselves through subtrack placements, sorted, each once.
    std::vector<std::string> cyclic_subtracks() const;
};

} // namespace tunesmith::track::graph
