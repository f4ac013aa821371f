/*
 * Reads a sound's text lines into its harmonics and settings, writes them back, and builds the
 * ready-made sounds. Parsing sends '@' lines to the directive reader and other lines to the
 * harmonic reader, stopping at the first error. Writing leaves out settings that are at their
 * neutral value, through small helpers that each decide whether their line is needed. The
 * ready-made sounds fill in the same structure directly, without going through text.
 */
#include <tunesmith/song/sound.hpp>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <tunesmith/track/format/curves.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/sound_lines.hpp>
#include <tunesmith/track/multisong/rename.hpp>

namespace tunesmith::song::sound {

namespace {

namespace tf = track::format;
using tf::format_number;

constexpr float epsilon = 1.1920929e-7f; // 2^-23

// The negated comparison makes NaN count as different, so it is written out rather than dropped.
// The next float above 1 is exactly epsilon away and still counts as 1.
bool differs_from_one(float value) {
    return !(std::fabs(value - 1.0f) <= epsilon);
}

// Aliases that keep their name only with an explicit multiplier.
bool needs_multiplier(std::string_view wave) {
    return wave == "sub" || wave == "fifth" || wave == "octave";
}

// Names that the standard form cannot give back: they only come from the user-wave form.
bool needs_wave_form(std::string_view wave) {
    return wave == "square" || wave == "tri" || wave == "wave" || wave.find('@') != std::string_view::npos;
}

void write_harmonic(std::string &out, const Harmonic &h) {
    if (needs_wave_form(h.wave) && h.duty == 0.0f) {
        out += fmt::format("wave@{} {} {}\n", format_number(h.multiplier), h.wave, format_number(h.weight));
        return;
    }
    out += h.wave;
    // So sine at 1 is written bare and sine at 1.5 with its multiplier, while octave gets one even
    // at 1.
    if (differs_from_one(h.multiplier) || needs_multiplier(h.wave)) {
        out += "@" + format_number(h.multiplier);
    }
    out += " " + format_number(h.weight);
    if (h.duty > 0.0f) {
        out += " duty " + format_number(h.duty);
    }
    out += '\n';
}

void write_stage(std::string &out, std::string_view name, const EnvelopeStage &stage) {
    // Zero, negative and NaN times all skip the stage, and its curve goes with it.
    if (!(stage.seconds > 0.0f)) {
        return;
    }
    out += fmt::format("@{} {}", name, format_number(stage.seconds));
    // The ease curve is the unwritten default; another curve is named after the time.
    if (stage.curve != Curve::ease()) {
        out += fmt::format(" {}", tf::sounds::curve_word(stage.curve));
    }
    out += '\n';
}

void write_lfo(std::string &out, std::string_view name, const Lfo &lfo) {
    // Without depth the modulation has no effect, so its rate and shape are not written either.
    if (!(lfo.depth > 0.0f)) {
        return;
    }
    out += fmt::format("@{} {} {}", name, format_number(lfo.rate), format_number(lfo.depth));
    if (!lfo.shape.empty()) {
        out += " " + lfo.shape;
    }
    out += '\n';
}

// Sets only the harmonics, distortion and volume; the other fields keep the defaults of Sound.
Sound preset(std::initializer_list<Harmonic> harmonics, float distortion, float volume) {
    Sound sound;
    sound.harmonics = harmonics;
    sound.distortion = distortion;
    sound.volume = volume;
    return sound;
}

} // namespace

std::string_view voice_override_word(VoiceOverrideKind kind) {
    switch (kind) {
    case VoiceOverrideKind::FormantShift:
        return "formant-shift";
    case VoiceOverrideKind::Tilt:
        return "tilt";
    case VoiceOverrideKind::Breathiness:
        return "breathiness";
    case VoiceOverrideKind::Vibrato:
        return "vibrato";
    }
    // Reached only by a value outside the enumerators, since the cases above all return.
    return "formant-shift";
}

// Infinite bounds stand for no limit. covers_all compares with exactly these values, and serialize
// uses it to leave out the range, so the two must change together.
SampleZone SampleZone::full_range(std::string file) {
    return SampleZone{std::move(file), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::infinity()};
}

bool SampleZone::covers_all() const {
    return low == -std::numeric_limits<float>::infinity() && high == std::numeric_limits<float>::infinity();
}

// Blank lines are skipped but still counted, so error positions match the section's lines, counted
// from 1.
std::expected<Sound, sectdoc::ParseError> Sound::parse(std::span<const std::string> lines) {
    Sound sound;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string_view text = tf::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        std::expected<void, tf::ParseError> applied;
        if (text.front() == '@') {
            // The '@' is removed before splitting, so the directive reader gets the bare name. The
            // rest of the line is its argument, so a line holds one directive.
            const auto [name, argument] = tf::split_first_whitespace(text.substr(1));
            applied = tf::sounds::apply_sound_directive(sound, name, argument, line);
        } else {
            applied = tf::sounds::apply_harmonic_line(sound, text, line);
        }
        if (!applied) {
            return std::unexpected(sectdoc::ParseError::section_at(line, std::move(applied.error())));
        }
    }
    return sound;
}

// A harmonic's wave may be the name of another entry, so each one goes through the rename map.
void Sound::rename_references(const sectdoc::RenameMap &renames) {
    for (auto &harmonic : harmonics) {
        track::multisong::rename(harmonic.wave, renames);
    }
}

// Appends to out: harmonics first, in list order, then the directives in a fixed order.
void Sound::serialize(std::string &out) const {
    for (const auto &harmonic : harmonics) {
        write_harmonic(out, harmonic);
    }
    for (const auto &zone : samples) {
        out += fmt::format("@sample \"{}\"", zone.file);
        // A zone without limits is written as the file alone; a single finite bound is enough to
        // write both.
        if (!zone.covers_all()) {
            out += fmt::format(" @ {}..{}", format_number(zone.low), format_number(zone.high));
        }
        out += '\n';
    }
    // Overrides and ensemble are arguments of the voice line, so without a preset they are not
    // written. An ensemble of 1 or less is left out.
    if (!voice_preset.empty()) {
        out += "@voice " + voice_preset;
        for (const auto &o : voice_overrides) {
            out += fmt::format(" {} {}", voice_override_word(o.kind), format_number(o.value));
        }
        if (ensemble > 1) {
            out += fmt::format(" ensemble {}", ensemble);
        }
        out += '\n';
    }
    // The rate is written only along with offsets.
    if (!arpeggio.offsets.empty()) {
        out += "@arpeggio";
        for (const float offset : arpeggio.offsets) {
            out += " " + format_number(offset);
        }
        out += " rate " + format_number(arpeggio.rate) + "\n";
    }
    // For settings whose neutral value is 0; negative values are written too.
    const auto number = [&](std::string_view name, float value) {
        if (value != 0.0f) {
            out += fmt::format("@{} {}\n", name, format_number(value));
        }
    };
    number("distortion", distortion);
    number("detune", detune);
    number("vol-jitter", vol_jitter);
    if (steps != 0) {
        out += fmt::format("@steps {}\n", steps);
    }
    write_stage(out, "attack", attack);
    write_stage(out, "decay", decay);
    write_stage(out, "release", release);
    if (differs_from_one(sustain)) {
        out += fmt::format("@sustain {}\n", format_number(sustain));
    }
    number("noise", noise);
    write_lfo(out, "vibrato", vibrato);
    write_lfo(out, "tremolo", tremolo);
    // The time decides whether the line is written: an amount without a time is dropped, while an
    // amount of 0 with a time is kept.
    if (slide_time > 0.0f) {
        out += fmt::format("@slide {} {}\n", format_number(slide_amount), format_number(slide_time));
    }
    // The arguments are positional: cutoff, amount, time, curve. Each is written only if the ones
    // before it are, so the curve needs a time, and without a cutoff the envelope settings are not
    // written at all.
    if (filter_cutoff > 0.0f) {
        out += "@filter " + format_number(filter_cutoff);
        // The amount also goes out when only the envelope time is set: the time is its second argument.
        if (filter_env_amount != 0.0f || filter_envelope.seconds > 0.0f) {
            out += " " + format_number(filter_env_amount);
        }
        if (filter_envelope.seconds > 0.0f) {
            out += " " + format_number(filter_envelope.seconds);
            if (filter_envelope.curve != Curve::ease()) {
                out += fmt::format(" {}", tf::sounds::curve_word(filter_envelope.curve));
            }
        }
        out += '\n';
    }
    number("duty_sweep", duty_sweep);
    if (differs_from_one(volume)) {
        out += fmt::format("@volume {}\n", format_number(volume));
    }
}

// Same waves as bass plus a soft_square, with distortion 2 where bass has none.
Sound Sound::bass_dirty() {
    return preset({{"sine", 1.0f, 0.4f, 0.0f},
                   {"triangle", 1.0f, 0.2f, 0.0f},
                   {"soft_square", 1.0f, 0.1f, 0.0f},
                   {"triangle", 0.5f, 0.3f, 0.0f}},
                  2.0f, 0.05f);
}

Sound Sound::bass() {
    return preset(
        {{"sine", 1.0f, 0.5f, 0.0f}, {"triangle", 1.0f, 0.3f, 0.0f}, {"triangle", 0.5f, 0.2f, 0.0f}}, 0.0f,
        0.06f);
}

// The most distorted of the four presets, at 3, and the only one with five harmonics.
Sound Sound::guitar() {
    return preset({{"sine", 1.0f, 0.3f, 0.0f},
                   {"triangle", 1.0f, 0.3f, 0.0f},
                   {"soft_square", 1.0f, 0.2f, 0.0f},
                   {"sine", 2.0f, 0.15f, 0.0f},
                   {"sine", 1.5f, 0.1f, 0.0f}},
                  3.0f, 0.05f);
}

Sound Sound::chiptune() {
    return preset({{"triangle", 1.0f, 0.6f, 0.0f},
                   {"soft_square", 1.0f, 0.2f, 0.0f},
                   {"sine", 2.0f, 0.1f, 0.0f},
                   {"triangle", 0.5f, 0.1f, 0.0f}},
                  0.0f, 0.05f);
}

} // namespace tunesmith::song::sound

namespace tunesmith::song {

// Gives a plain one-harmonic sound for a standard wave name, matched exactly and case-sensitively,
// and nullopt for other names. The short linear attack of 0.004 seconds avoids starting at full
// level. The list holds the same six names as shape_named in wave_table.cpp, so a new standard
// shape needs adding in both.
std::optional<sound::Sound> default_instrument(std::string_view name) {
    constexpr std::string_view standard[] = {"saw", "sine", "hill", "triangle", "hard_square", "soft_square"};
    for (const auto wave : standard) {
        if (name == wave) {
            sound::Sound sound;
            sound.harmonics.push_back(sound::Harmonic{std::string(wave), 1.0f, 1.0f, 0.0f});
            sound.attack = sound::EnvelopeStage{0.004f, Curve::linear()};
            sound.decay = sound::EnvelopeStage{0.04f, Curve::ease()};
            sound.volume = 0.4f;
            return sound;
        }
    }
    return std::nullopt;
}

} // namespace tunesmith::song
