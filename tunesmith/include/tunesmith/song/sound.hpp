#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>

#include <tunesmith/song/arpeggio.hpp>
#include <tunesmith/song/curve.hpp>

namespace tunesmith::song::sound {

// One partial: a periodic wave at `multiplier` times the note's frequency.
struct Harmonic {
    // A standard wave name or a block of the Waves section.
    std::string wave;
    float multiplier = 1.0f;
    float weight = 0.0f;
    // 0: no pulse; in (0, 1] the harmonic is a pulse of that width whatever its wave.
    float duty = 0.0f;

    bool operator==(const Harmonic &) const = default;
};

// A sample file serving the note pitches low..high (steps).
struct SampleZone {
    // Relative to the document; only a name here, opened when the sound is rendered.
    std::string file;
    float low = 0.0f;
    float high = 0.0f;

    static SampleZone full_range(std::string file);
    bool covers_all() const;

    bool operator==(const SampleZone &) const = default;
};

// A modulator: an empty shape plays as "sine".
struct Lfo {
    std::string shape;
    float rate = 0.0f;
    float depth = 0.0f;

    bool operator==(const Lfo &) const = default;
};

struct EnvelopeStage {
    float seconds = 0.0f;
    Curve curve = Curve::ease();

    bool operator==(const EnvelopeStage &) const = default;
};

enum class VoiceOverrideKind : std::uint8_t {
    FormantShift = 0,
    Tilt = 1,
    Breathiness = 2,
    Vibrato = 3,
};

// "formant-shift", "tilt", "breathiness" or "vibrato".
std::string_view voice_override_word(VoiceOverrideKind kind);

struct VoiceOverride {
    float value = 0.0f;
    VoiceOverrideKind kind = VoiceOverrideKind::FormantShift;

    bool operator==(const VoiceOverride &) const = default;
};

// A synthesizer sound: summed harmonics (or sample zones) shaped by envelope, modulation and filter.
struct Sound {
    std::vector<Harmonic> harmonics;
    Lfo vibrato;
    Lfo tremolo;
    std::vector<SampleZone> samples;
    Arpeggio arpeggio;
    // Not empty makes a speech voice sound, which this system cannot render.
    std::string voice_preset;
    std::vector<VoiceOverride> voice_overrides;
    EnvelopeStage attack;
    EnvelopeStage decay;
    EnvelopeStage release;
    EnvelopeStage filter_envelope;
    float slide_amount = 0.0f; // semitones
    float slide_time = 0.0f;   // seconds
    std::uint64_t ensemble = 0;
    float distortion = 0.0f;
    float sustain = 1.0f;
    float noise = 0.0f;
    float volume = 1.0f;
    std::uint32_t steps = 0;
    float detune = 0.0f;
    float vol_jitter = 0.0f;
    float filter_cutoff = 0.0f;     // hertz
    float filter_env_amount = 0.0f; // hertz
    float duty_sweep = 0.0f;

    // Reads a block's lines; a failing line is a line error with its index within the block.
    static std::expected<Sound, sectdoc::ParseError> parse(std::span<const std::string> lines);

    // Renames the user waves the harmonics name.
    void rename_references(const sectdoc::RenameMap &renames);

    // Appends the block body: harmonic lines, then the directives.
    void serialize(std::string &out) const;

    // Presets kept for completeness; nothing plays them.
    static Sound bass_dirty();
    static Sound bass();
    static Sound guitar();
    static Sound chiptune();

    bool operator==(const Sound &) const = default;
};

} // namespace tunesmith::song::sound

namespace tunesmith::song {

// The fallback sound for a bare standard wave name ("saw", "sine", "hill", "triangle", "hard_square",
// "soft_square"); none for any other name.
std::optional<sound::Sound> default_instrument(std::string_view name);

} // namespace tunesmith::song
