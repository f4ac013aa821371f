/*
 * Checks how the lines of a sound block become a snd::Sound, which error text a bad line gives,
 * and that the writer's output reads back to an equal sound. Lines go through Sound::parse by way
 * of three helpers: one for whole blocks, one for a single harmonic and one for a failing line.
 * The built-in instruments and the renaming of references are covered as well. Each test builds
 * its own sounds, so order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tunesmith/song/sound.hpp>

namespace snd = tunesmith::song::sound;
using tunesmith::song::Curve;

namespace {

// A failed parse is recorded, and the caller then gets a default sound, so its later checks still
// run on a valid object.
snd::Sound read_ok(std::vector<std::string> lines) {
    auto read = snd::Sound::parse(lines);
    EXPECT_TRUE(read) << (read ? "" : sectdoc::to_string(read.error()));
    return read ? std::move(*read) : snd::Sound{};
}

// The blank line in front puts the tested line at number 2, which shows that blank lines are
// counted. A successful parse records nothing here; it shows up as "no error" in the caller's
// comparison.
std::string read_error(std::string line) {
    auto read = snd::Sound::parse(std::vector<std::string>{"", std::move(line)});
    return read ? std::string("no error") : sectdoc::to_string(read.error());
}

snd::Harmonic harmonic_of(std::string line) {
    const auto sound = read_ok({std::move(line)});
    EXPECT_EQ(sound.harmonics.size(), 1u);
    // EXPECT_EQ does not stop the function, so the empty case needs its own guard before the
    // index.
    return sound.harmonics.empty() ? snd::Harmonic{} : sound.harmonics[0];
}

TEST(SoundBlocks, AnEmptyBlockHasTheStartValues) {
    // With no lines, both stages tested here last 0 with the ease curve, while sustain and volume
    // start at 1, not 0.
    const auto sound = read_ok({});
    EXPECT_TRUE(sound.harmonics.empty());
    EXPECT_EQ(sound.sustain, 1.0f);
    EXPECT_EQ(sound.volume, 1.0f);
    EXPECT_EQ(sound.attack, (snd::EnvelopeStage{0.0f, Curve::ease()}));
    EXPECT_EQ(sound.release, (snd::EnvelopeStage{0.0f, Curve::ease()}));
    EXPECT_EQ(sound, snd::Sound{});
}

TEST(SoundBlocks, HarmonicLines) {
    // The fields are wave, multiplier, weight and duty. A bare "sub" is shorthand for a triangle
    // at half the frequency multiplier.
    EXPECT_EQ(harmonic_of("sub 0.5"), (snd::Harmonic{"triangle", 0.5f, 0.5f, 0.0f}));
    // An explicit multiplier turns the shorthand off: "sub" is then the wave's own name, even at
    // 1.
    EXPECT_EQ(harmonic_of("sub@1 0.5"), (snd::Harmonic{"sub", 1.0f, 0.5f, 0.0f}));
    // "square" differs from "sub" here: it still becomes soft_square when a multiplier is given.
    EXPECT_EQ(harmonic_of("square@2 0.3 duty 0.25"), (snd::Harmonic{"soft_square", 2.0f, 0.3f, 0.25f}));
    EXPECT_EQ(harmonic_of("fifth 1"), (snd::Harmonic{"sine", 1.5f, 1.0f, 0.0f}));
    EXPECT_EQ(harmonic_of("octave 1"), (snd::Harmonic{"sine", 2.0f, 1.0f, 0.0f}));
    // The duty range includes its upper end, so 1 is accepted and 1.5 is not.
    EXPECT_EQ(harmonic_of("tri 1 duty 1"), (snd::Harmonic{"triangle", 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(harmonic_of("wave@0.5 pad 0.8"), (snd::Harmonic{"pad", 0.5f, 0.8f, 0.0f}));
    // After "wave <name> <weight>" further words are ignored, whereas the plain form rejects them,
    // as "sine 1 width 2" shows.
    EXPECT_EQ(harmonic_of("wave pad 0.8 ignored"), (snd::Harmonic{"pad", 1.0f, 0.8f, 0.0f}));
}

TEST(SoundBlocks, LineFailures) {
    // NaN compares false with both limits, yet it must fail the duty check just as 1.5 does. In
    // "@..0" the low end is an empty text and is reported as a bad number, not taken as an open
    // range.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"sine 1 duty 1.5", "duty must be within 0..1"},
        {"sine 1 duty nan", "duty must be within 0..1"},
        {"sine 1 width 2", "unexpected harmonic token 'width' (only 'duty <width>')"},
        {"sine", "missing weight for 'sine'"},
        {"sine loud", "invalid number for sine: 'loud'"},
        {"sine@x 1", "invalid number for multiplier: 'x'"},
        {"wave pad", "wave weight needs a value"},
        {"wave", "wave needs <name> <weight>"},
        {"@attack", "attack needs a duration"},
        {"@attack 0.01 smooth", "unknown curve 'smooth' (expected linear, ease-in, ease-out or ease)"},
        {"@decay x", "invalid number for duration: 'x'"},
        {"@sustain", "sustain needs a value"},
        {"@vol-jitter x", "invalid number for vol-jitter: 'x'"},
        {"@slide 2", "slide time needs a value"},
        {"@steps", "steps needs a value"},
        {"@steps -1", "invalid steps count '-1'"},
        {"@filter 800 x", "invalid number for filter env: 'x'"},
        {"@vibrato 5", "vibrato needs <rate> <depth>"},
        {"@tremolo x 1", "invalid number for tremolo: 'x'"},
        {"@sample kick.wav", "sample needs a quoted file: sample \"kick.wav\""},
        {"@sample", "sample needs a quoted file: sample \"kick.wav\""},
        {"@sample \"kick.wav", "unterminated note text (missing '\"')"},
        {"@sample \"kick.wav\" -12..0", "unexpected sample token '-12..0'"},
        {"@sample \"kick.wav\" @", "sample range needs '<low>..<high>' after '@'"},
        {"@sample \"kick.wav\" @-12", "sample range must be '<low>..<high>'"},
        {"@sample \"kick.wav\" @..0", "invalid number for sample range low: ''"},
        {"@arpeggio", "arpeggio needs offsets"},
        {"@arpeggio 0 4", "arpeggio needs 'rate <steps per second>'"},
        {"@voice", "voice needs a preset name"},
        {"@voice alto ensemble", "voice 'ensemble' needs a singer count"},
        {"@voice alto ensemble -2", "invalid ensemble count '-2'"},
        {"@voice alto pitch 2", "unknown voice parameter 'pitch'"},
        {"@Volume 1", "unknown sound directive 'Volume'"},
    };
    for (const auto &[line, message] : cases) {
        EXPECT_EQ(read_error(line), "line 2: line 2: " + message) << line;
    }
}

TEST(SoundBlocks, Directives) {
    // The lines also cover lenient spellings: a spare word after the volume, a plus sign on
    // counts, and a blank after the "@" of a sample range.
    const auto sound = read_ok({
        "@attack 0.01",
        "@decay 0.2 linear",
        "@release 0.5 ease-out",
        "@sustain 0.7",
        "@volume 0.3 extra",
        "@steps +8",
        "@slide -2 0.1",
        "@filter 800 1200 0.3 ease-in",
        "@vibrato 5 0.3 tri",
        "@tremolo 2 0.5",
        "@sample \"low kick.wav\"",
        "@sample \"kick.wav\" @ -12..0",
        "@sample \"kick.wav\" @-12..0",
        "@arpeggio 0 4 7 rate 12",
        "@voice alto tilt 2 ensemble +3",
        "@voice bass breathiness 0.5",
        "@noise 0.1",
        "@detune 0.2",
        "@distortion 2",
        "@vol-jitter 0.1",
        "@duty_sweep -0.2",
    });
    // A stage without a curve name gets ease.
    EXPECT_EQ(sound.attack, (snd::EnvelopeStage{0.01f, Curve::ease()}));
    EXPECT_EQ(sound.decay, (snd::EnvelopeStage{0.2f, Curve::linear()}));
    // The two flags are ease-in and ease-out, in that order; the filter envelope below has the
    // opposite pair.
    EXPECT_EQ(sound.release, (snd::EnvelopeStage{0.5f, Curve{false, true}}));
    EXPECT_EQ(sound.sustain, 0.7f);
    EXPECT_EQ(sound.volume, 0.3f);
    EXPECT_EQ(sound.steps, 8u);
    EXPECT_EQ(sound.slide_amount, -2.0f);
    EXPECT_EQ(sound.slide_time, 0.1f);
    EXPECT_EQ(sound.filter_cutoff, 800.0f);
    EXPECT_EQ(sound.filter_env_amount, 1200.0f);
    EXPECT_EQ(sound.filter_envelope, (snd::EnvelopeStage{0.3f, Curve{true, false}}));
    // The short name "tri" is stored in full, as it is for harmonics.
    EXPECT_EQ(sound.vibrato, (snd::Lfo{"triangle", 5.0f, 0.3f}));
    EXPECT_EQ(sound.tremolo, (snd::Lfo{"", 2.0f, 0.5f}));
    ASSERT_EQ(sound.samples.size(), 3u);
    EXPECT_EQ(sound.samples[0].file, "low kick.wav");
    EXPECT_TRUE(sound.samples[0].covers_all());
    EXPECT_EQ(sound.samples[1], (snd::SampleZone{"kick.wav", -12.0f, 0.0f}));
    // Both spellings of the range give equal zones, and the repeated zone is kept, not merged.
    EXPECT_EQ(sound.samples[2], sound.samples[1]);
    EXPECT_FALSE(sound.samples[1].covers_all());
    EXPECT_EQ(sound.arpeggio.offsets, (std::vector<float>{0, 4, 7}));
    EXPECT_EQ(sound.arpeggio.rate, 12.0f);
    // Repeated "@voice" lines replace the preset and accumulate overrides.
    EXPECT_EQ(sound.voice_preset, "bass");
    // Tilt comes from the "alto" line and breathiness from the "bass" line: changing the preset
    // does not clear earlier overrides.
    EXPECT_EQ(sound.voice_overrides,
              (std::vector<snd::VoiceOverride>{{2.0f, snd::VoiceOverrideKind::Tilt},
                                               {0.5f, snd::VoiceOverrideKind::Breathiness}}));
    // The singer count was given with "alto" and also outlives the change to "bass".
    EXPECT_EQ(sound.ensemble, 3u);
    EXPECT_EQ(sound.duty_sweep, -0.2f);

    // Round trip through the writer.
    std::string out;
    sound.serialize(out);
    std::vector<std::string> lines;
    // Needs a newline after every line, the last included. For "a\nb\n" it takes 0 to 1 and 2 to
    // 3, then start is 4, the size, and it stops. Without the final newline, end would be npos,
    // end + 1 would wrap to 0 and the loop would start over.
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    // Compares sounds, not text, so the writer may space or spell lines differently from the
    // input.
    EXPECT_EQ(read_ok(lines), sound) << out;
}

TEST(SoundBlocks, FallbacksAndPresets) {
    EXPECT_FALSE(tunesmith::song::default_instrument("noise"));
    // Instrument names are case-sensitive: "Saw" is unknown while "saw" is found.
    EXPECT_FALSE(tunesmith::song::default_instrument("Saw"));
    const auto saw = tunesmith::song::default_instrument("saw");
    ASSERT_TRUE(saw);
    EXPECT_EQ(saw->harmonics, (std::vector<snd::Harmonic>{{"saw", 1.0f, 1.0f, 0.0f}}));
    EXPECT_EQ(saw->volume, 0.4f);
    EXPECT_EQ(saw->attack, (snd::EnvelopeStage{0.004f, Curve::linear()}));
    EXPECT_EQ(saw->decay, (snd::EnvelopeStage{0.04f, Curve::ease()}));
    EXPECT_EQ(saw->sustain, 1.0f);
    for (const auto *name : {"sine", "hill", "triangle", "hard_square", "soft_square"}) {
        EXPECT_TRUE(tunesmith::song::default_instrument(name)) << name;
    }
    EXPECT_EQ(snd::Sound::guitar().harmonics.size(), 5u);
    EXPECT_EQ(snd::Sound::bass_dirty().distortion, 2.0f);
    EXPECT_EQ(snd::Sound::bass().volume, 0.06f);
    // Index 3 is the fourth harmonic, the same value that the line "sub 0.1" reads to.
    EXPECT_EQ(snd::Sound::chiptune().harmonics[3], (snd::Harmonic{"triangle", 0.5f, 0.1f, 0.0f}));
}

TEST(SoundBlocks, WriterKeepsNamesThatTheAliasesWouldChange) {
    // Each of the first three lines holds a name that also means something else to the reader.
    // Written back as plain "sub 0.5", the first would return as a triangle at multiplier 0.5; a
    // bare "square" would return as soft_square.
    const auto sound =
        read_ok({"sub@1 0.5", "wave square 0.25", "wave@2 wave 1", "sine 0.5", "saw@3 1 duty 0.5"});
    std::string out;
    sound.serialize(out);
    std::vector<std::string> lines;
    // As in the directive test, the loop ends only if the text closes with a newline.
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(read_ok(lines), sound) << out;
}

TEST(SoundBlocks, RenamesOnlyHarmonicWaves) {
    // "pad" is both a harmonic's wave and the vibrato's shape, so the checks can tell the two
    // apart after the rename.
    auto sound = read_ok({"wave pad 1", "sine 1", "@vibrato 1 1 pad"});
    sound.rename_references(sectdoc::RenameMap{{"pad", "x::pad"}});
    EXPECT_EQ(sound.harmonics[0].wave, "x::pad");
    EXPECT_EQ(sound.harmonics[1].wave, "sine");
    // The shape keeps its old name although the map contains it.
    EXPECT_EQ(sound.vibrato.shape, "pad");
}

} // namespace
