/*
 * Turns one global directive of a song, given as a name and the text after it, into a
 * SongDirective value. parse_song_directive dispatches on the exact name; directives with several
 * parts go to a helper that walks the text with Tokens, and simple ones are read in place. Nothing
 * is applied to a song here, and no state is kept between calls, so the caller decides what each
 * result does. Both jump forms share parse_jump_clauses for everything after the target.
 */
#include <tunesmith/track/format/song_directive.hpp>

#include <tunesmith/track/format/jump_clauses.hpp>
#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::format {

namespace {

using Result = std::expected<SongDirective, ParseError>;

// Puts a message and its line straight into a Result, for errors found here; errors from the
// number parsers are passed on unchanged.
Result fail(std::size_t line, std::string message) {
    return std::unexpected(err(line, std::move(message)));
}

// Has two forms, "param <name> [scale]" for a tempo bound to a parameter and "<bpm> [end]" for a
// fixed one.
Result tempo(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto first = tokens.next();
    if (!first) {
        return fail(line, "@tempo needs a value or 'param <name>'");
    }
    if (*first == "param") {
        const auto name = tokens.next();
        if (!name) {
            return fail(line, "@tempo param needs a parameter name");
        }
        // The scale is 1 unless a third token gives one.
        SongDirective::TempoBinding binding{std::string(*name), 1.0f};
        if (const auto scale_text = tokens.next()) {
            auto scale = parse_float(*scale_text, line, "tempo scale");
            if (!scale) {
                return std::unexpected(scale.error());
            }
            binding.scale = *scale;
        }
        return SongDirective{std::move(binding)};
    }
    auto bpm = parse_float(*first, line, "tempo");
    if (!bpm) {
        return std::unexpected(bpm.error());
    }
    SongDirective::FixedTempo fixed{*bpm, 1.0f};
    // The end tempo is stored as a ratio of the start: "120 90" gives 90 / 120 = 0.75. The test
    // for a positive bpm guards that division; with a zero, negative or NaN bpm the ratio stays 1
    // and the end token is not parsed.
    if (const auto end_text = tokens.next(); end_text && *bpm > 0.0f) {
        auto end = parse_float(*end_text, line, "end tempo");
        if (!end) {
            return std::unexpected(end.error());
        }
        fixed.end_ratio = *end / *bpm;
    }
    return SongDirective{fixed};
}

Result marker(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto beat_text = tokens.next();
    if (!beat_text) {
        return fail(line, "@marker needs a beat");
    }
    auto beat = parse_float(*beat_text, line, "marker beat");
    if (!beat) {
        return std::unexpected(beat.error());
    }
    const auto name = tokens.next();
    if (!name) {
        return fail(line, "@marker needs a name");
    }
    // This uses the same number reader as the beat itself, so names such as "nan" and "inf" are
    // refused along with "12".
    if (reads_as_float(*name)) {
        return fail(line,
                    fmt::format("marker name '{}' is a number, which a jump target could not tell apart from "
                                "a beat",
                                *name));
    }
    return SongDirective{multisong::Marker{std::string(*name), *beat}};
}

Result signature(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto first = tokens.next();
    if (!first) {
        return fail(line, "@signature needs <beats_per_bar> [beat_unit]");
    }
    auto beats_per_bar = parse_positive(*first, line, "beats_per_bar");
    if (!beats_per_bar) {
        return std::unexpected(beats_per_bar.error());
    }
    // The beat unit defaults to 4, so "3" alone means the same as "3 4". Both numbers must be at
    // least 1.
    SongDirective::Signature result{*beats_per_bar, 4};
    if (const auto second = tokens.next()) {
        auto beat_unit = parse_positive(*second, line, "beat_unit");
        if (!beat_unit) {
            return std::unexpected(beat_unit.error());
        }
        result.beat_unit = *beat_unit;
    }
    if (tokens.next()) {
        return fail(line, "@signature takes only <beats_per_bar> [beat_unit]");
    }
    return SongDirective{result};
}

Result param(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto name = tokens.next();
    if (!name) {
        return fail(line, "@param needs a name");
    }
    // A parameter declared without a default starts at 0.
    SongDirective::Param result{std::string(*name), 0.0f};
    if (const auto value_text = tokens.next()) {
        auto value = parse_float(*value_text, line, "param default");
        if (!value) {
            return std::unexpected(value.error());
        }
        result.default_value = *value;
    }
    if (tokens.next()) {
        return fail(line, "@param takes only <name> [default]");
    }
    return SongDirective{std::move(result)};
}

Result jump(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto target = tokens.next();
    if (!target) {
        return fail(line, "@jump needs a target");
    }
    // The target has to come off the stream first, because the clause parser treats the next token
    // as a skip or a clause word. The label "jump" only appears in its messages.
    auto parsed = parse_jump_clauses(tokens, line, "jump", std::string(*target));
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    return SongDirective{std::move(*parsed)};
}

// Reads "<position> <target> [clauses]"; for "32 chorus if plays < 2" the jump sits at 32 and
// leads to chorus.
Result jump_at(std::string_view rest, std::size_t line) {
    Tokens tokens(rest);
    const auto position = tokens.next();
    if (!position) {
        return fail(line, "@jump-at needs a beat or marker name");
    }
    const auto target = tokens.next();
    if (!target) {
        return fail(line, "@jump-at needs a target");
    }
    auto parsed = parse_jump_clauses(tokens, line, "jump-at", std::string(*target));
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    // The position keeps its text form until here, and SongPosition::from_text interprets it.
    multisong::JumpAt result{std::move(*parsed), multisong::SongPosition::from_text(*position)};
    return SongDirective{std::move(result)};
}

} // namespace

std::expected<SongDirective, ParseError> parse_song_directive(std::string_view name, std::string_view rest,
                                                              std::size_t line) {
    if (name == "tempo") {
        return tempo(rest, line);
    }
    if (name == "length") {
        // The whole rest must be one number, so anything after the length makes the directive
        // fail.
        auto beats = parse_float(rest, line, "length");
        if (!beats) {
            return std::unexpected(beats.error());
        }
        return SongDirective{SongDirective::Length{*beats}};
    }
    if (name == "layer") {
        return SongDirective{SongDirective::Layer{std::string(rest)}};
    }
    if (name == "marker") {
        return marker(rest, line);
    }
    if (name == "signature") {
        return signature(rest, line);
    }
    if (name == "param") {
        return param(rest, line);
    }
    if (name == "seed") {
        // Seeds are unsigned 32-bit whole numbers: 4294967295 is accepted, while a minus sign, a
        // fraction or a larger value is an error.
        const auto seed = parse_unsigned(rest);
        if (!seed) {
            return fail(line, fmt::format("invalid seed '{}'", rest));
        }
        return SongDirective{SongDirective::Seed{*seed}};
    }
    if (name == "jump") {
        return jump(rest, line);
    }
    if (name == "jump-at") {
        return jump_at(rest, line);
    }
    if (name == "import") {
        // Carries no data; rest is not looked at in this branch.
        return SongDirective{SongDirective::Import{}};
    }
    return fail(line, fmt::format("unknown global directive '{}'", name));
}

} // namespace tunesmith::track::format
