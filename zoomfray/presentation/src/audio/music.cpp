/*
 * Maps a music choice to the track document it plays and to a song in it, and builds a program
 * from texts linked into the binary. The document name joins the steps: it is derived from the
 * choice, looked up among the embedded texts and given to the parser together with the shared
 * bank. Only Results overrides the program's entry song.
 */
#include <zoomfray/audio/music.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace zoomfray::audio::music {

namespace track_files {
// The arrays are declared without a bound, so each length comes from its size constant.
extern const std::uint8_t bank_track[];
extern const std::size_t bank_track_size;
extern const std::uint8_t title_track[];
extern const std::size_t title_track_size;
extern const std::uint8_t level1_track[];
extern const std::size_t level1_track_size;
extern const std::uint8_t level2_track[];
extern const std::size_t level2_track_size;
extern const std::uint8_t level3_track[];
extern const std::size_t level3_track_size;
extern const std::uint8_t level4_track[];
extern const std::size_t level4_track_size;
extern const std::uint8_t results_track[];
extern const std::size_t results_track_size;
} // namespace track_files

namespace {

constexpr std::string_view bank_name = "bank.track";

// The view copies nothing and needs no terminating zero; it stays valid because the arrays live as
// long as the program.
std::string_view text_of(const std::uint8_t *bytes, std::size_t size) {
    return {reinterpret_cast<const char *>(bytes), size};
}

std::string_view medal_song(std::optional<shell::Medal> medal) {
    if (!medal) {
        return "finish";
    }
    switch (*medal) {
    case shell::Medal::Gold:
        return "gold";
    case shell::Medal::Silver:
        return "silver";
    case shell::Medal::Bronze:
        return "bronze";
    }
    // A medal cast from a byte outside the enumeration earns no jingle of its own.
    return "finish";
}

// Merges the lambdas into one overload set for std::visit; an alternative that no lambda accepts
// fails to compile.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };

} // namespace

std::string_view Music::document_name() const {
    // The index wraps, so index 5 picks levels[1], level2.track; entry_song wraps alike, which
    // keeps the two paired.
    static constexpr std::array<std::string_view, 4> levels{"level1.track", "level2.track", "level3.track",
                                                            "level4.track"};
    return std::visit(Overloaded{[](const Title &) { return std::string_view("title.track"); },
                                 [](const Level &level) { return levels[level.index % levels.size()]; },
                                 [](const Results &) { return std::string_view("results.track"); }},
                      value_);
}

// For Results the name must be a song of results.track, since program() makes it the entry.
std::string_view Music::entry_song() const {
    static constexpr std::array<std::string_view, 4> levels{"level1", "level2", "level3", "level4"};
    return std::visit(Overloaded{[](const Title &) { return std::string_view("title"); },
                                 [](const Level &level) { return levels[level.index % levels.size()]; },
                                 [](const Results &results) { return medal_song(results.medal); }},
                      value_);
}

std::expected<tunesmith::track::graph::SongProgram, sectdoc::ParseError> Music::program() const {
    const std::string_view name = document_name();
    auto program = tunesmith::track::graph::SongProgram::from_sources(
        name, {{std::string(name), std::string(document_text(name))},
               {std::string(bank_name), std::string(document_text(bank_name))}});
    // Results starts on the jingle of its medal; the other documents keep their first song.
    if (program && std::holds_alternative<Results>(value_)) {
        // A failed parse skips this and its error goes back to the caller unchanged.
        program->entry = std::string(entry_song());
    }
    return program;
}

std::string_view document_text(std::string_view name) {
    using namespace track_files;
    // Built on each call, but only views are copied. A new document needs a row here, with the
    // count raised to match, or its name finds no text.
    const std::array<std::pair<std::string_view, std::string_view>, 7> documents{{
        {"bank.track", text_of(bank_track, bank_track_size)},
        {"title.track", text_of(title_track, title_track_size)},
        {"level1.track", text_of(level1_track, level1_track_size)},
        {"level2.track", text_of(level2_track, level2_track_size)},
        {"level3.track", text_of(level3_track, level3_track_size)},
        {"level4.track", text_of(level4_track, level4_track_size)},
        {"results.track", text_of(results_track, results_track_size)},
    }};
    for (const auto &[document, text] : documents) {
        if (document == name) {
            return text;
        }
    }
    // An unknown name yields an empty view rather than an error.
    return {};
}

} // namespace zoomfray::audio::music
