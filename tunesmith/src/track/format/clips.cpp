/*
 * Turns lines of track text into notes, motif placements and subtrack placements, and applies the
 * later lines that adjust them. A clip line is read left to right through one Tokens cursor that
 * the helpers share by reference, so a helper starts where the previous one stopped and the order
 * of calls is the grammar. Results are written to the layer, placement or note only after the
 * whole line has parsed, so a bad line leaves them unchanged. Failures travel up as ParseError
 * values that carry the line number.
 */
#include <tunesmith/track/format/clips.hpp>

#include <fmt/format.h>

#include <tunesmith/song/pitch.hpp>
#include <tunesmith/track/format/curves.hpp>

namespace tunesmith::track::format {

namespace clips {

namespace {

using song::note::MotifInstance;
using song::note::Note;
using song::note::SubtrackInstance;

// Takes the next token and reads it as a float. The two texts serve different failures: `missing`
// is the complete message for a line that ends here, while `label` only names the value for
// parse_float. The token is used up even if it is no number, so callers stop on error instead of
// trying another reading.
std::expected<float, ParseError> required_float(Tokens &tokens, std::size_t line, std::string_view missing,
                                                std::string_view label) {
    const auto token = tokens.next();
    if (!token) {
        return std::unexpected(err(line, std::string(missing)));
    }
    return parse_float(*token, line, label);
}

// The "tuning" and "transpose" options of a placement; false for any other token.
template <class Placement>
std::expected<bool, ParseError> placement_option(Placement &placement, std::string_view token, Tokens &tokens,
                                                 std::size_t line) {
    // False means that nothing beyond this token was consumed, so the caller can still report it
    // in its own words. An error means the option was recognised but its value is missing or bad.
    if (token == "tuning") {
        const auto name = tokens.next();
        if (!name) {
            return std::unexpected(err(line, "tuning needs a name"));
        }
        placement.tuning = std::string(*name);
        return true;
    }
    if (token == "transpose") {
        auto value = required_float(tokens, line, "transpose needs a value", "transpose");
        if (!value) {
            return std::unexpected(value.error());
        }
        placement.transpose = *value;
        return true;
    }
    return false;
}

// Reads options until the line ends, so it has to be the last step of a placement. The order is
// free and a repeated option overwrites the earlier one: 'transpose 2 transpose 5' leaves 5.
// `kind` is used only in the message.
template <class Placement>
std::expected<void, ParseError> placement_options(Placement &placement, Tokens &tokens, std::size_t line,
                                                  std::string_view kind) {
    while (const auto token = tokens.next()) {
        auto taken = placement_option(placement, *token, tokens, line);
        if (!taken) {
            return std::unexpected(taken.error());
        }
        if (!*taken) {
            return std::unexpected(err(line, fmt::format("unexpected {} token '{}'", kind, *token)));
        }
    }
    return {};
}

// Reads '<name> <start> <sound> [options]'; parse_track_line has already taken the word 'motif'.
// The sound is required, so the token after the start becomes the sound whatever it says: in
// 'motif riff 4 tuning just' the sound is 'tuning', and 'just' is then refused as an unexpected
// token.
std::expected<TrackLine, ParseError> parse_motif_line(Tokens &tokens, std::size_t line) {
    MotifInstance placement;
    const auto name = tokens.next();
    if (!name) {
        return std::unexpected(err(line, "motif needs a name"));
    }
    placement.motif = std::string(*name);
    auto start = required_float(tokens, line, "motif needs start", "start");
    if (!start) {
        return std::unexpected(start.error());
    }
    placement.start = *start;
    const auto sound = tokens.next();
    if (!sound) {
        return std::unexpected(err(line, "motif needs a sound"));
    }
    placement.sound = std::string(*sound);
    if (auto options = placement_options(placement, tokens, line, "motif"); !options) {
        return std::unexpected(options.error());
    }
    return placement;
}

// Same layout as a motif line, except that the sound may be left out; placement.sound then keeps
// its default.
std::expected<TrackLine, ParseError> parse_subtrack_line(Tokens &tokens, std::size_t line) {
    SubtrackInstance placement;
    const auto name = tokens.next();
    if (!name) {
        return std::unexpected(err(line, "subtrack needs a name"));
    }
    placement.layer = std::string(*name);
    auto start = required_float(tokens, line, "subtrack needs start", "start");
    if (!start) {
        return std::unexpected(start.error());
    }
    placement.start = *start;
    // Peeks first so that an option word stays in the stream for placement_options. 'subtrack
    // drums 8 transpose 2' has no sound, while 'subtrack drums 8 kit transpose 2' has the sound
    // 'kit'. An option added to placement_option must be listed here too, or it would be taken for
    // a sound when it comes right after the start.
    if (const auto next = tokens.peek(); next && *next != "tuning" && *next != "transpose") {
        placement.sound = std::string(*next);
        tokens.next();
    }
    if (auto options = placement_options(placement, tokens, line, "subtrack"); !options) {
        return std::unexpected(options.error());
    }
    return placement;
}

// Start, pitch, duration and options; the sound is left to the caller.
std::expected<Note, ParseError> read_note(Tokens &tokens, std::size_t line, bool in_motif) {
    Note note;
    // `in_motif` changes only the error messages; both kinds of note have the same fields in the
    // same order.
    auto start =
        required_float(tokens, line, in_motif ? "motif note needs start" : "note needs start", "start");
    if (!start) {
        return std::unexpected(start.error());
    }
    auto pitch =
        required_float(tokens, line, in_motif ? "motif note needs pitch" : "note needs pitch", "pitch");
    if (!pitch) {
        return std::unexpected(pitch.error());
    }
    auto duration = required_float(
        tokens, line, in_motif ? "motif note needs duration" : "note needs duration", "duration");
    if (!duration) {
        return std::unexpected(duration.error());
    }
    // This runs to the end of the line, so the three numbers must be taken before it.
    auto options = parse_note_options(tokens, line);
    if (!options) {
        return std::unexpected(options.error());
    }
    note.start = *start;
    note.pitch = *pitch;
    // The duration is kept in the last segment rather than in a field of its own: a duration of 2
    // gives NoteSegment{0, 2, ease}.
    note.last_segment = song::note::NoteSegment{0.0f, *duration, song::Curve::ease()};
    note.volume = options->volume;
    note.volume_curve = std::move(options->volume_curve);
    note.text = std::move(options->text);
    note.text_marked = options->text_marked;
    note.arpeggio = std::move(options->arpeggio);
    // One 'repeat' count is used for both curves, so a note line cannot give pitch and volume
    // different counts.
    note.pitch_repeat = options->repeat;
    note.volume_repeat = options->repeat;
    note.set_pitch_curve(options->pitch_curve);
    return note;
}

// The collected text of a quoted run, with its closing quote still on.
std::expected<std::string, ParseError> collect_quoted(std::string_view first, Tokens &tokens,
                                                      std::size_t line) {
    // The caller has removed the opening quote, so `first` can be empty, when the quote stood
    // alone, or can already end in the closing quote.
    std::string text(first);
    // The empty test comes first because back() on an empty string is undefined. Only a quote at
    // the end of a token closes the text; one in the middle of a word is kept. For "la di" the
    // tokens build up la di", and the last quote is dropped after the loop.
    while (text.empty() || text.back() != '"') {
        const auto token = tokens.next();
        if (!token) {
            return std::unexpected(err(line, "unterminated note text (missing '\"')"));
        }
        // One space is put in whatever separated the tokens, so wider spacing inside the quotes is
        // not reproduced.
        text += ' ';
        text += *token;
    }
    text.pop_back();
    return text;
}

} // namespace

// The first token decides the kind of line. 'motif' and 'subtrack' are reserved, and any other
// word that is not an audio file name is taken as the sound of a note: 'piano 0 60 1' has sound
// 'piano', start 0, pitch 60 and duration 1. Whether that sound is defined is not checked here.
std::expected<TrackLine, ParseError> parse_track_line(std::string_view line, std::size_t line_number) {
    Tokens tokens(line);
    const auto first = tokens.next();
    if (!first) {
        return std::unexpected(err(line_number, "empty track line"));
    }
    if (*first == "motif") {
        return parse_motif_line(tokens, line_number);
    }
    if (*first == "subtrack") {
        return parse_subtrack_line(tokens, line_number);
    }
    // Has to come before the note branch, where a file name would be accepted as a sound name and
    // this advice would never be shown.
    if (song::is_audio_filename(*first)) {
        return std::unexpected(err(
            line_number, fmt::format("audio clips were replaced by sampler sounds: define '<name>: sample "
                                     "\"{}\"' under '# Sounds' and place it as a note",
                                     *first)));
    }
    auto note = read_note(tokens, line_number, false);
    if (!note) {
        return std::unexpected(note.error());
    }
    note->sound = std::string(*first);
    // `note` is an expected holding a Note, not the return type itself, so the Note is moved out
    // explicitly; 'return *note' would copy it.
    return std::move(*note);
}

// A motif note names no sound, so the line begins with the start and note.sound keeps its default.
// The sound is given on the line that places the motif.
std::expected<Note, ParseError> parse_motif_note(std::string_view line, std::size_t line_number) {
    Tokens tokens(line);
    return read_note(tokens, line_number, true);
}

// Reads the rest of the line as options in free order. Each branch takes its own arguments from
// the stream, so the loop itself only meets option words and opening quotes. Options that are
// absent keep the defaults of NoteOptions.
std::expected<NoteOptions, ParseError> parse_note_options(Tokens &tokens, std::size_t line) {
    NoteOptions options;
    while (const auto token = tokens.next()) {
        if (token->starts_with('"')) {
            auto text = collect_quoted(token->substr(1), tokens, line);
            if (!text) {
                return std::unexpected(text.error());
            }
            // One apostrophe right after the opening quote is a mark, not text: "'la" gives the
            // text la with text_marked set. A second apostrophe would stay in the text. The empty
            // test guards front().
            if (!text->empty() && text->front() == '\'') {
                text->erase(0, 1);
                options.text_marked = true;
            }
            options.text = std::move(*text);
        } else if (*token == "glide") {
            auto offset = required_float(tokens, line, "glide needs an offset", "glide");
            if (!offset) {
                return std::unexpected(offset.error());
            }
            // The curve word is optional, and curve_token leaves a word it does not know in the
            // stream. In 'glide 2 volume 0.5' the glide therefore gets the ease curve and 'volume'
            // is read as the next option.
            const auto curve = sounds::curve_token(tokens).value_or(song::Curve::ease());
            options.pitch_curve = song::ramp_curve(*offset, curve);
        } else if (*token == "volume") {
            auto volume = required_float(tokens, line, "volume needs a value", "volume");
            if (!volume) {
                return std::unexpected(volume.error());
            }
            options.volume = *volume;
        } else if (*token == "vol-ramp") {
            auto factor = required_float(tokens, line, "vol-ramp needs a target factor", "vol-ramp");
            if (!factor) {
                return std::unexpected(factor.error());
            }
            const auto curve = sounds::curve_token(tokens).value_or(song::Curve::ease());
            options.volume_curve = song::volume_ramp(*factor, curve);
        } else if (*token == "arpeggio") {
            // The first offset is taken here so that a bare 'arpeggio' gets its own message;
            // parse_arpeggio carries on from the token after it.
            const auto first = tokens.next();
            if (!first) {
                return std::unexpected(err(line, "arpeggio needs an offset"));
            }
            auto arpeggio = parse_arpeggio(*first, tokens, line);
            if (!arpeggio) {
                return std::unexpected(arpeggio.error());
            }
            options.arpeggio = std::move(*arpeggio);
        } else if (*token == "repeat") {
            const auto count = tokens.next();
            if (!count) {
                return std::unexpected(err(line, "repeat needs a count"));
            }
            const auto value = parse_unsigned(*count);
            if (!value) {
                return std::unexpected(err(line, fmt::format("invalid repeat count '{}'", *count)));
            }
            options.repeat = *value;
        } else {
            return std::unexpected(err(line, fmt::format("unexpected note token '{}'", *token)));
        }
    }
    return options;
}

// Collects offsets up to the word 'rate' and then reads the rate. `first` has already been taken
// from the stream by the caller. '0 4 7 rate 8' gives the offsets 0, 4 and 7 and the rate 8.
// Nothing after the rate value is consumed, so further note options can follow.
std::expected<song::sound::Arpeggio, ParseError> parse_arpeggio(std::string_view first, Tokens &tokens,
                                                                std::size_t line) {
    song::sound::Arpeggio arpeggio;
    std::optional<std::string_view> token = first;
    while (token && *token != "rate") {
        auto offset = parse_float(*token, line, "arpeggio offset");
        if (!offset) {
            return std::unexpected(offset.error());
        }
        arpeggio.offsets.push_back(*offset);
        token = tokens.next();
    }
    const auto needs_rate = [&] { return err(line, "arpeggio needs 'rate <steps per second>'"); };
    // The loop ends either at 'rate' or at the end of the line; an empty `token` means the line
    // ended first.
    if (!token) {
        return std::unexpected(needs_rate());
    }
    const auto rate_token = tokens.next();
    if (!rate_token) {
        return std::unexpected(err(line, "arpeggio rate needs a value"));
    }
    auto rate = parse_float(*rate_token, line, "arpeggio rate");
    if (!rate) {
        return std::unexpected(rate.error());
    }
    // Negating 'greater than' also rejects NaN, for which every ordered comparison is false; a
    // test for '<= 0' would let it through.
    if (!(*rate > 0.0f)) {
        return std::unexpected(needs_rate());
    }
    arpeggio.rate = *rate;
    return arpeggio;
}

// Makes the file-local collect_quoted available to other code under the same condition: `first`
// comes without its opening quote.
std::expected<std::string, ParseError> read_quoted(std::string_view first, Tokens &tokens,
                                                   std::size_t line_number) {
    return collect_quoted(first, tokens, line_number);
}

// parse_unsigned yields a value or nothing, so the message with the label and the offending token
// is built here.
std::expected<std::uint32_t, ParseError> parse_index(std::string_view token, std::size_t line_number,
                                                     std::string_view label) {
    if (const auto value = parse_unsigned(token)) {
        return *value;
    }
    return std::unexpected(err(line_number, fmt::format("invalid index for {}: '{}'", label, token)));
}

// Handles one override line, either 'trim <from> <count>' or 'note <index> <fields>'. It takes the
// two members rather than the placement, which lets motif and subtrack placements share it. A new
// trim replaces the old one, whereas note overrides are appended, even when the list already has
// one for that index.
std::expected<void, ParseError> apply_placement_override(std::vector<song::note::NoteOverride> &overrides,
                                                         std::optional<song::note::Trim> &trim,
                                                         std::string_view line, std::size_t line_number) {
    Tokens tokens(line);
    const auto kind = tokens.next();
    if (!kind) {
        return std::unexpected(err(line_number, "empty placement override"));
    }
    if (*kind == "trim") {
        const auto index_of = [&](std::string_view label) -> std::expected<std::uint32_t, ParseError> {
            const auto token = tokens.next();
            if (!token) {
                return std::unexpected(err(line_number, "trim needs <from> <count>"));
            }
            return parse_index(*token, line_number, label);
        };
        // Each call takes the next token, so the two calls must stay in this order: 'trim 2 4'
        // gives from 2 and count 4.
        auto from = index_of("trim from");
        if (!from) {
            return std::unexpected(from.error());
        }
        auto count = index_of("trim count");
        if (!count) {
            return std::unexpected(count.error());
        }
        // Leftover tokens are an error: 'trim 2 4 6' is refused and the previous trim stays in
        // place.
        if (tokens.next()) {
            return std::unexpected(err(line_number, "trim takes only <from> <count>"));
        }
        trim = song::note::Trim{*from, *count};
        return {};
    }
    if (*kind != "note") {
        return std::unexpected(
            err(line_number, fmt::format("placement override must be 'note' or 'trim', got '{}'", *kind)));
    }
    const auto index_token = tokens.next();
    if (!index_token) {
        return std::unexpected(err(line_number, "note override needs an index"));
    }
    auto index = parse_index(*index_token, line_number, "note index");
    if (!index) {
        return std::unexpected(index.error());
    }
    song::note::NoteOverride result;
    result.index = *index;
    // Fields may come in any order, and those not named stay as NoteOverride sets them.
    // 'pitch-curve' and 'skip' are handled ahead of the shared value read because the first takes
    // the whole remainder and the second takes no value.
    while (const auto field = tokens.next()) {
        if (*field == "pitch-curve") {
            // The points run to the end of the line, so 'pitch-curve' has to be the last field; a
            // 'volume 1' behind it would count as part of the last point and fail. The tokens are
            // joined again because parse_wave_points does its own splitting at commas.
            std::string rest;
            while (const auto token = tokens.next()) {
                if (!rest.empty()) {
                    rest += ' ';
                }
                rest += *token;
            }
            auto points = parse_wave_points(rest, line_number);
            if (!points) {
                return std::unexpected(points.error());
            }
            result.pitch_curve = std::move(*points);
            break;
        }
        if (*field == "skip") {
            result.skip = true;
            continue;
        }
        // The value is taken before the field name is checked, so an unknown field at the end of
        // the line is reported as needing a value, not as unknown.
        const auto value = tokens.next();
        if (!value) {
            return std::unexpected(err(line_number, fmt::format("override '{}' needs a value", *field)));
        }
        if (*field == "text") {
            if (!value->starts_with('"')) {
                return std::unexpected(err(line_number, "override text must be quoted"));
            }
            auto text = collect_quoted(value->substr(1), tokens, line_number);
            if (!text) {
                return std::unexpected(text.error());
            }
            // Drops all leading apostrophes, where a note line drops one and records it as a mark.
            // For text made only of apostrophes the search returns npos, and erase(0, npos)
            // empties the string.
            text->erase(0, text->find_first_not_of('\''));
            result.text = std::move(*text);
            continue;
        }
        auto number = parse_float(*value, line_number, *field);
        if (!number) {
            return std::unexpected(number.error());
        }
        if (*field == "pitch") {
            result.pitch = *number;
        } else if (*field == "start") {
            result.start = *number;
        } else if (*field == "duration") {
            result.duration = *number;
        } else if (*field == "glide") {
            result.glide = *number;
        } else if (*field == "volume") {
            result.volume = *number;
        } else {
            return std::unexpected(err(line_number, fmt::format("unknown override field '{}'", *field)));
        }
    }
    // Reached only after every field has parsed, so no half-read override is stored. A bare 'note
    // 3' is accepted and adds an entry with just its index set.
    overrides.push_back(std::move(result));
    return {};
}

std::expected<void, ParseError> apply_motif_override(song::note::MotifInstance &placement,
                                                     std::string_view line, std::size_t line_number) {
    return apply_placement_override(placement.overrides, placement.trim, line, line_number);
}

std::expected<void, ParseError> apply_subtrack_override(song::note::SubtrackInstance &placement,
                                                        std::string_view line, std::size_t line_number) {
    return apply_placement_override(placement.overrides, placement.trim, line, line_number);
}

} // namespace clips

// Moves the parsed clip into the layer list that matches its type. The returned kind tells the
// caller which list grew; the new clip is at its back.
std::expected<ClipKind, ParseError> add_clip_line(song::note::Layer &layer, std::string_view line,
                                                  std::size_t line_number) {
    auto clip = clips::parse_track_line(line, line_number);
    if (!clip) {
        return std::unexpected(clip.error());
    }
    if (auto *note = std::get_if<song::note::Note>(&*clip)) {
        layer.notes.push_back(std::move(*note));
        return ClipKind::Note;
    }
    if (auto *motif = std::get_if<song::note::MotifInstance>(&*clip)) {
        layer.motifs.push_back(std::move(*motif));
        return ClipKind::Motif;
    }
    // Only a subtrack is left at this point. If TrackLine gained another alternative without a
    // branch above, std::get would throw std::bad_variant_access.
    layer.subtracks.push_back(std::get<song::note::SubtrackInstance>(std::move(*clip)));
    return ClipKind::Subtrack;
}

// Looks at the first word only, so a line can be sorted before its points are parsed. The two
// words must match the kinds that apply_note_curve accepts. An empty line gives false.
bool is_note_curve_line(std::string_view line) {
    const auto word = Tokens(line).next();
    return word && (*word == "pitch" || *word == "volume");
}

std::expected<void, ParseError> apply_note_curve(song::note::Note &note, std::string_view line,
                                                 std::size_t line_number) {
    const auto [kind, rest] = split_first_whitespace(line);
    // The first word fills the whole line, so no points follow it.
    if (kind.size() == line.size()) {
        return std::unexpected(err(line_number, "note curve needs points"));
    }
    // Points are parsed before the kind is checked, so bad points are reported first even when the
    // kind is unknown. 'volume 0 1, 1 0' gives the points (0, 1) and (1, 0).
    auto points = parse_wave_points(rest, line_number);
    if (!points) {
        return std::unexpected(points.error());
    }
    if (kind == "volume") {
        note.volume_curve = std::move(*points);
        return {};
    }
    if (kind == "pitch") {
        // Pitch goes through the setter that read_note also uses, while volume points are stored
        // directly.
        note.set_pitch_curve(*points);
        return {};
    }
    return std::unexpected(err(line_number, fmt::format("unknown note curve '{}'", kind)));
}

} // namespace tunesmith::track::format
