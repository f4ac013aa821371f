#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tunesmith/song/arpeggio.hpp>
#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/note.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/parse_error.hpp>

// The clip lines of layer and motif blocks, the indented curve and override lines under them, and
// their writers.
namespace tunesmith::track::format {

namespace clips {

// What the options of a note line read.
struct NoteOptions {
    std::vector<song::WavePoint> pitch_curve;
    std::vector<song::WavePoint> volume_curve;
    std::string text;
    bool text_marked = false;
    song::sound::Arpeggio arpeggio;
    float volume = 1.0f;
    std::uint32_t repeat = 0;
};

using TrackLine = std::variant<song::note::Note, song::note::MotifInstance, song::note::SubtrackInstance>;

// A note, motif placement or subtrack placement; failures are `Line` errors with the given number.
std::expected<TrackLine, ParseError> parse_track_line(std::string_view line, std::size_t line_number);

// The options after a note's duration.
std::expected<NoteOptions, ParseError> parse_note_options(Tokens &tokens, std::size_t line_number);

// A note line of a motif block: start, pitch, duration and options; the sound stays empty.
std::expected<song::note::Note, ParseError> parse_motif_note(std::string_view line, std::size_t line_number);

// Offsets from `first` up to "rate", then the rate, which must be above 0.
std::expected<song::sound::Arpeggio, ParseError> parse_arpeggio(std::string_view first, Tokens &tokens,
                                                                std::size_t line_number);

// The text of a quoted run of tokens, `first` given without its opening quote; the closing quote is
// removed and the tokens are joined by single spaces.
std::expected<std::string, ParseError> read_quoted(std::string_view first, Tokens &tokens,
                                                   std::size_t line_number);

// Decimal digits with an optional "+"; "invalid index for {label}: '{token}'" otherwise.
std::expected<std::uint32_t, ParseError> parse_index(std::string_view token, std::size_t line_number,
                                                     std::string_view label);

// Appends one "note" override or replaces the trim.
std::expected<void, ParseError> apply_placement_override(std::vector<song::note::NoteOverride> &overrides,
                                                         std::optional<song::note::Trim> &trim,
                                                         std::string_view line, std::size_t line_number);
std::expected<void, ParseError> apply_motif_override(song::note::MotifInstance &placement,
                                                     std::string_view line, std::size_t line_number);
std::expected<void, ParseError> apply_subtrack_override(song::note::SubtrackInstance &placement,
                                                        std::string_view line, std::size_t line_number);

} // namespace clips

// Which kind of clip a clip line appended.
enum class ClipKind { Motif, Note, Subtrack };

// Reads a clip line and appends its clip to the layer; on failure the layer is unchanged.
std::expected<ClipKind, ParseError> add_clip_line(song::note::Layer &layer, std::string_view line,
                                                  std::size_t line_number);

// True when the line's first word is exactly "pitch" or "volume".
bool is_note_curve_line(std::string_view line);

// A "pitch" or "volume" curve line for the note; on failure the note is unchanged.
std::expected<void, ParseError> apply_note_curve(song::note::Note &note, std::string_view line,
                                                 std::size_t line_number);

// Writers. Points as "x y[ curve]" joined by ", " (no curve word for ease).
std::string write_points(std::span<const song::WavePoint> points);
// The note line (without its sound when `with_sound` is false) and its indented curve lines.
void write_note(std::string &out, const song::note::Note &note, bool with_sound);
// "note …" or "trim …", without indentation or line end.
std::string write_override(const song::note::NoteOverride &override_line);
void write_motif_instance(std::string &out, const song::note::MotifInstance &placement);
void write_subtrack_instance(std::string &out, const song::note::SubtrackInstance &placement);

} // namespace tunesmith::track::format
