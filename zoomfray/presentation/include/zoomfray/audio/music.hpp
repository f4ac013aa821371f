#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>
#include <variant>

#include <sectdoc/parse_error.hpp>
#include <tunesmith/track/graph/song_program.hpp>

#include <zoomfray/course/medal.hpp>

// The music choices: which built-in track document and entry song plays (shell/screen_music.hpp
// picks one for each screen).
namespace zoomfray::audio::music {

// The menu theme.
struct Title {
    bool operator==(const Title &) const = default;
};

// The music of a campaign level (and of versus matches); the index picks one of four documents.
struct Level {
    std::size_t index = 0;

    bool operator==(const Level &) const = default;
};

// A finish jingle by medal, handing over to the results loop.
struct Results {
    std::optional<shell::Medal> medal;

    bool operator==(const Results &) const = default;
};

// One music choice. Two choices are equal only with the same payload, so moving between level
// indices that share a document still restarts the song.
class Music {
public:
    using Value = std::variant<Title, Level, Results>;

    Music(Title value) : value_(value) {}
    Music(Level value) : value_(value) {}
    Music(Results value) : value_(value) {}

    const Value &value() const { return value_; }

    // "title.track", "level1.track" to "level4.track" (index mod 4) or "results.track".
    std::string_view document_name() const;

    // The song the program starts with: the document's first song, or the jingle of the medal.
    std::string_view entry_song() const;

    // The document with the bank, its entry set to `entry_song`.
    std::expected<tunesmith::track::graph::SongProgram, sectdoc::ParseError> program() const;

    bool operator==(const Music &) const = default;

private:
    Value value_;
};

// The built-in texts by document name ("bank.track" included); empty for any other name.
std::string_view document_text(std::string_view name);

} // namespace zoomfray::audio::music
