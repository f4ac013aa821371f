/*
 * Reads the lines that define a sound and writes the results into a song::sound::Sound. Harmonic
 * lines go to apply_harmonic_line, which appends one Harmonic per line, and named directives go to
 * apply_sound_directive, which sets fields or hands over to a helper. Arguments are consumed from
 * left to right through one Tokens stream, so helpers depend on what their caller has already
 * taken. Values are parsed before the sound is changed, or the change is made on a copy that
 * replaces the sound on success, so a failed line leaves the sound as it was.
 */
#include <tunesmith/track/format/sound_lines.hpp>

#include <limits>

#include <fmt/format.h>

#include <tunesmith/track/format/clips.hpp>
#include <tunesmith/track/format/curves.hpp>

namespace tunesmith::track::format::sounds {

namespace {

using song::sound::Harmonic;
using song::sound::Sound;

// The wave names that only the forms with "@" keep as written.
std::string_view alias(std::string_view name) {
    // Other names pass through unchanged and unchecked. The result may view the caller's text, so
    // callers copy it into a std::string.
    if (name == "square") {
        return "soft_square";
    }
    if (name == "tri") {
        return "triangle";
    }
    return name;
}

std::optional<std::uint64_t> parse_count64(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because the 64-bit value has no wider type to overflow into.
        // With value 1844674407370955161 a final 5 just reaches the maximum and is accepted, while
        // a 6 gives nullopt.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Takes one token and writes the field only if it parses, so a missing or malformed value keeps
// the old one.
std::expected<void, ParseError> store_next(float &field, Tokens &tokens, std::size_t line,
                                           std::string_view label) {
    auto value = parse_next_float(tokens, line, label);
    if (!value) {
        return std::unexpected(value.error());
    }
    field = *value;
    return {};
}

std::expected<void, ParseError> apply_sample(Sound &sound, Tokens &tokens, std::size_t line) {
    const auto first = tokens.next();
    if (!first || !first->starts_with('"')) {
        return std::unexpected(err(line, "sample needs a quoted file: sample \"kick.wav\""));
    }
    // The opening quote is cut off first. read_quoted also gets the token stream, and the optional
    // range is read from wherever it leaves that stream.
    auto file = clips::read_quoted(first->substr(1), tokens, line);
    if (!file) {
        return std::unexpected(file.error());
    }
    auto zone = song::sound::SampleZone::full_range(std::move(*file));
    const auto next = tokens.next();
    if (!next) {
        // Without a range the zone stays as full_range built it.
        sound.samples.push_back(std::move(zone));
        return {};
    }
    std::string_view range;
    // The range may be separate or attached: "@ 36..48" and "@36..48" mean the same.
    if (*next == "@") {
        const auto token = tokens.next();
        if (!token) {
            return std::unexpected(err(line, "sample range needs '<low>..<high>' after '@'"));
        }
        range = *token;
    } else if (next->starts_with('@')) {
        range = next->substr(1);
    } else {
        return std::unexpected(err(line, fmt::format("unexpected sample token '{}'", *next)));
    }
    // Splits at the first "..", so "36..48" gives 36 and 48, and single decimal points still work,
    // as in "1.5..3". An empty side fails in parse_float.
    const std::size_t dots = range.find("..");
    if (dots == std::string_view::npos) {
        return std::unexpected(err(line, "sample range must be '<low>..<high>'"));
    }
    auto low = parse_float(range.substr(0, dots), line, "sample range low");
    if (!low) {
        return std::unexpected(low.error());
    }
    auto high = parse_float(range.substr(dots + 2), line, "sample range high");
    if (!high) {
        return std::unexpected(high.error());
    }
    zone.low = *low;
    zone.high = *high;
    sound.samples.push_back(std::move(zone));
    return {};
}

// Changes the sound while it is still reading, so an error midway leaves it half updated. The
// caller therefore passes a copy.
std::expected<void, ParseError> apply_voice(Sound &sound, Tokens &tokens, std::size_t line) {
    using song::sound::VoiceOverrideKind;
    const auto preset = tokens.next();
    if (!preset) {
        return std::unexpected(err(line, "voice needs a preset name"));
    }
    sound.voice_preset = std::string(*preset);
    while (const auto word = tokens.next()) {
        // The four numeric parameters share one path: the word selects the kind, and the value is
        // read once below. An empty kind means the word is something else.
        std::optional<VoiceOverrideKind> kind;
        if (*word == "tilt") {
            kind = VoiceOverrideKind::Tilt;
        } else if (*word == "vibrato") {
            kind = VoiceOverrideKind::Vibrato;
        } else if (*word == "breathiness") {
            kind = VoiceOverrideKind::Breathiness;
        } else if (*word == "formant-shift") {
            kind = VoiceOverrideKind::FormantShift;
        }
        if (kind) {
            auto value = parse_next_float(tokens, line, *word);
            if (!value) {
                return std::unexpected(value.error());
            }
            // Overrides are appended in written order. Naming a parameter twice keeps both
            // entries, and entries from an earlier voice line stay in the list.
            sound.voice_overrides.push_back(song::sound::VoiceOverride{*value, *kind});
        } else if (*word == "ensemble") {
            const auto count = tokens.next();
            if (!count) {
                return std::unexpected(err(line, "voice 'ensemble' needs a singer count"));
            }
            const auto value = parse_count64(*count);
            if (!value) {
                return std::unexpected(err(line, fmt::format("invalid ensemble count '{}'", *count)));
            }
            sound.ensemble = *value;
        } else {
            return std::unexpected(err(line, fmt::format("unknown voice parameter '{}'", *word)));
        }
    }
    return {};
}

// Reads "<cutoff> [env amount [seconds [curve]]]". Parts left off the end keep their earlier
// values. The cutoff is written before the rest has been checked, which is why the caller passes a
// copy.
std::expected<void, ParseError> apply_filter(Sound &sound, Tokens &tokens, std::size_t line) {
    if (auto cutoff = store_next(sound.filter_cutoff, tokens, line, "filter cutoff"); !cutoff) {
        return cutoff;
    }
    const auto amount = tokens.next();
    if (!amount) {
        return {};
    }
    auto value = parse_float(*amount, line, "filter env");
    if (!value) {
        return std::unexpected(value.error());
    }
    sound.filter_env_amount = *value;
    const auto seconds = tokens.next();
    if (!seconds) {
        return {};
    }
    auto stage = parse_envelope(*seconds, tokens.next(), line);
    if (!stage) {
        return std::unexpected(stage.error());
    }
    sound.filter_envelope = *stage;
    return {};
}

} // namespace

std::expected<void, ParseError> apply_harmonic_line(Sound &sound, std::string_view line,
                                                    std::size_t line_number) {
    Tokens tokens(line);
    const auto first = tokens.next();
    if (!first) {
        return std::unexpected(err(line_number, "empty harmonic line"));
    }
    // The explicit form is "wave[@multiplier] <name> <weight>". It has to be tested before the
    // general form, which would take "wave" itself as the wave name.
    if (*first == "wave" || first->starts_with("wave@")) {
        float multiplier = 1.0f;
        if (first->size() > 4) {
            // Skips the five characters of "wave@". A bare "wave@" leaves empty text, which
            // parse_float rejects.
            auto value = parse_float(first->substr(5), line_number, "multiplier");
            if (!value) {
                return std::unexpected(value.error());
            }
            multiplier = *value;
        }
        const auto name = tokens.next();
        if (!name) {
            return std::unexpected(err(line_number, "wave needs <name> <weight>"));
        }
        auto weight = parse_next_float(tokens, line_number, "wave weight");
        if (!weight) {
            return std::unexpected(weight.error());
        }
        // The name is stored as written, without alias: "wave square 1" gives square, while
        // "square 1" gives soft_square.
        sound.harmonics.push_back(Harmonic{std::string(*name), multiplier, *weight, 0.0f});
        return {};
    }
    const auto weight_token = tokens.next();
    if (!weight_token) {
        return std::unexpected(err(line_number, fmt::format("missing weight for '{}'", *first)));
    }
    auto weight = parse_float(*weight_token, line_number, *first);
    if (!weight) {
        return std::unexpected(weight.error());
    }
    Harmonic harmonic{std::string(*first), 1.0f, *weight, 0.0f};
    // A multiplier after "@" is tried before the shortcut words, so "tri@3 0.2" becomes triangle
    // with multiplier 3 and weight 0.2, and sub, fifth and octave have their fixed meaning only
    // without "@".
    if (const std::size_t at = first->find('@'); at != std::string_view::npos) {
        auto multiplier = parse_float(first->substr(at + 1), line_number, "multiplier");
        if (!multiplier) {
            return std::unexpected(multiplier.error());
        }
        harmonic.wave = std::string(alias(first->substr(0, at)));
        harmonic.multiplier = *multiplier;
    } else if (*first == "sub") {
        // The shortcuts fix both wave and multiplier: "sub 0.4" is a triangle at 0.5 with weight
        // 0.4.
        harmonic.wave = "triangle";
        harmonic.multiplier = 0.5f;
    } else if (*first == "fifth") {
        harmonic.wave = "sine";
        harmonic.multiplier = 1.5f;
    } else if (*first == "octave") {
        harmonic.wave = "sine";
        harmonic.multiplier = 2.0f;
    } else {
        harmonic.wave = std::string(alias(*first));
    }
    if (const auto word = tokens.next()) {
        if (*word != "duty") {
            return std::unexpected(
                err(line_number, fmt::format("unexpected harmonic token '{}' (only 'duty <width>')", *word)));
        }
        auto duty = parse_next_float(tokens, line_number, "duty");
        if (!duty) {
            return std::unexpected(duty.error());
        }
        // Written as a negated range so that NaN is refused too, since every comparison with NaN
        // is false and parse_float accepts "nan".
        if (!(*duty >= 0.0f && *duty <= 1.0f)) {
            return std::unexpected(err(line_number, "duty must be within 0..1"));
        }
        harmonic.duty = *duty;
    }
    // Appended only after the optional duty has passed its check.
    sound.harmonics.push_back(std::move(harmonic));
    return {};
}

std::expected<song::sound::EnvelopeStage, ParseError>
parse_envelope(std::string_view seconds, std::optional<std::string_view> curve, std::size_t line_number) {
    auto value = parse_float(seconds, line_number, "duration");
    if (!value) {
        return std::unexpected(value.error());
    }
    // The ease curve applies when no curve is named.
    song::sound::EnvelopeStage stage{*value, song::Curve::ease()};
    if (curve) {
        auto read = parse_curve(*curve, line_number);
        if (!read) {
            return std::unexpected(read.error());
        }
        stage.curve = *read;
    }
    return stage;
}

// The rate is handed in already read, while the depth and the optional shape come from tokens, so
// the caller must take the rate first. For "5 0.3 tri" the result has rate 5, depth 0.3 and shape
// triangle; without a third token the shape stays empty.
std::expected<song::sound::Lfo, ParseError> parse_lfo(std::optional<std::string_view> rate, Tokens &tokens,
                                                      std::string_view directive, std::size_t line_number) {
    const auto depth = tokens.next();
    if (!rate || !depth) {
        return std::unexpected(err(line_number, fmt::format("{} needs <rate> <depth>", directive)));
    }
    auto rate_value = parse_float(*rate, line_number, directive);
    if (!rate_value) {
        return std::unexpected(rate_value.error());
    }
    auto depth_value = parse_float(*depth, line_number, directive);
    if (!depth_value) {
        return std::unexpected(depth_value.error());
    }
    song::sound::Lfo lfo{std::string(), *rate_value, *depth_value};
    if (const auto shape = tokens.next()) {
        lfo.shape = std::string(alias(*shape));
    }
    return lfo;
}

std::expected<void, ParseError> apply_sound_directive(Sound &sound, std::string_view name,
                                                      std::string_view argument, std::size_t line) {
    Tokens tokens(argument);
    if (name == "attack" || name == "decay" || name == "release") {
        // Taken in its own statement because the order in which function arguments are evaluated
        // is not fixed. Two next() calls inside the parse_envelope call could swap duration and
        // curve.
        const auto seconds = tokens.next();
        if (!seconds) {
            return std::unexpected(err(line, fmt::format("{} needs a duration", name)));
        }
        auto stage = parse_envelope(*seconds, tokens.next(), line);
        if (!stage) {
            return std::unexpected(stage.error());
        }
        (name == "attack" ? sound.attack : name == "decay" ? sound.decay : sound.release) = *stage;
        return {};
    }
    // Maps each directive that is a single number to its field. The word doubles as the label in
    // error messages, and a new plain float directive needs only an entry here.
    const std::pair<std::string_view, float Sound::*> numbers[] = {
        {"sustain", &Sound::sustain},       {"volume", &Sound::volume},
        {"noise", &Sound::noise},           {"detune", &Sound::detune},
        {"distortion", &Sound::distortion}, {"vol-jitter", &Sound::vol_jitter},
        {"duty_sweep", &Sound::duty_sweep},
    };
    for (const auto &[word, field] : numbers) {
        if (name == word) {
            return store_next(sound.*field, tokens, line, word);
        }
    }
    if (name == "slide") {
        // Both numbers go into locals first, so a missing time does not leave a new amount beside
        // the old time.
        float amount = 0.0f;
        float time = 0.0f;
        if (auto read = store_next(amount, tokens, line, "slide amount"); !read) {
            return read;
        }
        if (auto read = store_next(time, tokens, line, "slide time"); !read) {
            return read;
        }
        sound.slide_amount = amount;
        sound.slide_time = time;
        return {};
    }
    if (name == "steps") {
        const auto count = tokens.next();
        if (!count) {
            return std::unexpected(err(line, "steps needs a value"));
        }
        const auto value = parse_unsigned(*count);
        if (!value) {
            return std::unexpected(err(line, fmt::format("invalid steps count '{}'", *count)));
        }
        sound.steps = *value;
        return {};
    }
    if (name == "filter") {
        // apply_filter writes as it reads, so it works on a copy that is moved back only on
        // success.
        Sound changed = sound;
        if (auto read = apply_filter(changed, tokens, line); !read) {
            return read;
        }
        sound = std::move(changed);
        return {};
    }
    if (name == "vibrato" || name == "tremolo") {
        // Must come off the stream before parse_lfo runs, which takes the next token as the depth.
        const auto rate = tokens.next();
        auto lfo = parse_lfo(rate, tokens, name, line);
        if (!lfo) {
            return std::unexpected(lfo.error());
        }
        (name == "vibrato" ? sound.vibrato : sound.tremolo) = std::move(*lfo);
        return {};
    }
    if (name == "sample") {
        return apply_sample(sound, tokens, line);
    }
    if (name == "arpeggio") {
        const auto first = tokens.next();
        if (!first) {
            return std::unexpected(err(line, "arpeggio needs offsets"));
        }
        auto arpeggio = clips::parse_arpeggio(*first, tokens, line);
        if (!arpeggio) {
            return std::unexpected(arpeggio.error());
        }
        // Replaces the previous arpeggio as a whole, unlike samples, which add up.
        sound.arpeggio = std::move(*arpeggio);
        return {};
    }
    if (name == "voice") {
        // The same copy and replace as for filter, needed because apply_voice may already have set
        // the preset and some overrides when a later word fails.
        Sound changed = sound;
        if (auto read = apply_voice(changed, tokens, line); !read) {
            return read;
        }
        sound = std::move(changed);
        return {};
    }
    return std::unexpected(err(line, fmt::format("unknown sound directive '{}'", name)));
}

} // namespace tunesmith::track::format::sounds
