/*
 * Builds voices and sample buffers from small track documents and checks their length, frequency,
 * volume and error text. A Bank parses the sound definitions, the builders look a sound up in it
 * by name, and the result is drained or inspected point by point. Tests that play files use a
 * fixture that writes short constant-level WAV files, so zone choice and playback rate show up as
 * buffer length. The remaining tests check the seeded variation, the fades and the envelope and
 * pulse tables by arithmetic.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <testkit/paths.hpp>

#include <tunesmith/synth/note_tables.hpp>
#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

#include <testkit/wav.hpp>

namespace {

namespace player = tunesmith::track::player;
namespace voices = tunesmith::track::player::voices;
using namespace std::chrono_literals;

struct Bank {
    explicit Bank(const std::string &sounds) {
        auto parsed = tunesmith::track::multisong::parse_track_document("# Sounds\n" + sounds);
        EXPECT_TRUE(parsed) << to_string(parsed.error());
        document = std::move(*parsed);
    }
    tunesmith::track::multisong::TrackDocument document;
    // Built from document.sections before the constructor body fills document, so the lookups rely
    // on the bank seeing the sections assigned afterwards. It is tied to this document member,
    // which must be declared first and outlive it.
    player::DocumentBank bank{document.sections};
};

class NoteVoices : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testkit::scratch_dir("note_voices");
        // The different lengths, 1000 and 400, tell which file was played, and the constant level
        // of 8000 stays the same at any playback rate.
        testkit::write_wav(dir / "low.wav", std::vector<std::int16_t>(1000, 8000), 44100);
        testkit::write_wav(dir / "high.wav", std::vector<std::int16_t>(400, 8000), 44100);
        testkit::write_wav(dir / "half.wav", std::vector<std::int16_t>(1000, 8000), 22050);
        std::ofstream(dir / "junk.wav") << "this is not audio at all";
    }
    std::filesystem::path dir;
};

// Counts the samples left in a voice. The cap turns a voice that does not end into a wrong count
// instead of a hang.
std::size_t drained(tunesmith::synth::Voice &voice) {
    std::size_t count = 0;
    while (voice.next() && count < 10'000'000) {
        ++count;
    }
    return count;
}

TEST_F(NoteVoices, ZoneChoiceAndPlaybackRate) {
    // The rate is 2^(pitch/12) whichever zone is chosen. At pitch 6 the first file gives 1000 /
    // 1.414 = 707 samples, where the second would give 400 / 1.414 = 283, so the length settles
    // which zone won the tie.
    Bank bank("## zones\n@sample \"low.wav\" @ -12..0\n@sample \"high.wav\" @ 12..24\n");
    struct Case {
        float pitch;
        std::size_t length;
    };
    // Pitch 5 is 5 from the first zone and 7 from the second; pitch 6 ties and the first wins. Pitch 12
    // plays the second file at double rate, pitch -12 the first at half.
    for (const Case c :
         {Case{5.0f, 1000u * 1000u / 1335u}, Case{6.0f, static_cast<std::size_t>(1000.0 / std::sqrt(2.0))},
          Case{12.0f, 200u}, Case{-12.0f, 2000u}, Case{0.0f, 1000u}}) {
        auto buffer = voices::sample_oneshot(bank.bank, "zones", c.pitch, dir, 0);
        ASSERT_TRUE(buffer) << to_string(buffer.error());
        EXPECT_EQ(buffer->channels, 1);
        EXPECT_EQ(buffer->sample_rate, 44100u);
        EXPECT_NEAR(static_cast<double>(buffer->samples.size()), static_cast<double>(c.length), 1.0)
            << c.pitch;
        EXPECT_NEAR(buffer->samples.front(), 8000.0f / 32768.0f, 1e-4);
    }
}

TEST_F(NoteVoices, OtherRatesAreResampled) {
    player::SampleCache cache;
    auto samples = player::load_sample(dir / "half.wav", cache);
    ASSERT_TRUE(samples) << to_string(samples.error());
    // 1000 samples at 22050 Hz become about 2000 at 44100 Hz. The second load must return the same
    // pointer, which shows that it came from the cache.
    EXPECT_NEAR(static_cast<double>((*samples)->size()), 2000.0, 4.0);
    EXPECT_EQ(cache.size(), 1u);
    auto again = player::load_sample(dir / "half.wav", cache);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), samples->get());
}

TEST_F(NoteVoices, SampleLoadFailures) {
    Bank bank("## missing\n@sample \"nowhere.wav\"\n## junk\n@sample \"junk.wav\"\n");
    auto missing = voices::sample_oneshot(bank.bank, "missing", 0.0f, dir, 0);
    ASSERT_FALSE(missing);
    EXPECT_EQ(to_string(missing.error()), "could not open audio file '" + (dir / "nowhere.wav").string() +
                                              "': No such file or directory");
    auto junk = voices::sample_oneshot(bank.bank, "junk", 0.0f, dir, 0);
    ASSERT_FALSE(junk);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check; the
    // decoder's own reason after it is left open.
    EXPECT_EQ(to_string(junk.error())
                  .rfind("could not decode audio file '" + (dir / "junk.wav").string() + "': ", 0),
              0u)
        << to_string(junk.error());
    player::SampleCache cache;
    EXPECT_FALSE(player::load_sample(dir, cache));
    // Only a regular file up to the cap is decoded; a FIFO without a writer is not waited on.
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0644), 0);
    std::ofstream(dir / "huge.wav").put('R');
    // One byte over the cap of 256 * 1048576 = 268435456. resize_file needs an existing file,
    // hence the single byte written first.
    std::filesystem::resize_file(dir / "huge.wav", (std::uint64_t{256} << 20) + 1);
    const std::vector<std::pair<std::filesystem::path, std::string>> refused{
        {dir / "fifo.wav", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "huge.wav", "larger than 268435456 bytes"},
    };
    for (const auto &[path, reason] : refused) {
        auto loaded = player::load_sample(path, cache);
        ASSERT_FALSE(loaded) << path;
        EXPECT_EQ(to_string(loaded.error()),
                  "could not decode audio file '" + path.string() + "': " + reason);
    }
    std::filesystem::remove(dir / "huge.wav");
}

TEST_F(NoteVoices, WhichBuilderAcceptsWhichSound) {
    Bank bank(
        "## hiss\n@noise 1\n@decay 0.01\n## sampled\n@sample \"low.wav\"\n## tone\nsine 1\n## odd\nzigzag 1\n"
        "## wobble\nsine 1\n@vibrato 5 1 zigzag\n");
    auto hiss = voices::sound_oneshot(bank.bank, "hiss", 0.0f, 100ms, 0);
    ASSERT_TRUE(hiss);
    // 100 ms at 44100 Hz is 4410 samples: the short decay does not end the voice early.
    EXPECT_EQ(drained(*hiss), 4410u);
    // Each builder treats the other's kind of sound as unknown, so a caller has to try both before
    // it can say that a name does not exist.
    auto sampled = voices::sound_oneshot(bank.bank, "sampled", 0.0f, 100ms, 0);
    ASSERT_FALSE(sampled);
    EXPECT_EQ(to_string(sampled.error()), "unknown sound 'sampled'");
    EXPECT_TRUE(voices::sample_oneshot(bank.bank, "sampled", 0.0f, dir, 0));
    auto tone_sample = voices::sample_oneshot(bank.bank, "tone", 0.0f, dir, 0);
    ASSERT_FALSE(tone_sample);
    EXPECT_EQ(to_string(tone_sample.error()), "unknown sound 'tone'");
    EXPECT_EQ(to_string(voices::sound_oneshot(bank.bank, "nothing", 0.0f, 1s, 0).error()),
              "unknown sound 'nothing'");
    EXPECT_EQ(to_string(voices::sound_oneshot(bank.bank, "odd", 0.0f, 1s, 0).error()),
              "unknown wave 'zigzag'");
    EXPECT_EQ(to_string(voices::sound_oneshot(bank.bank, "wobble", 0.0f, 1s, 0).error()),
              "unknown wave 'zigzag'");
    // A bare standard wave name is the default instrument.
    auto saw = voices::sound_oneshot(bank.bank, "saw", 0.0f, 1s, 0);
    ASSERT_TRUE(saw);
    EXPECT_FLOAT_EQ(saw->played_sound().volume, 0.4f);
}

TEST(Variation, StableAndNeutralWithoutSpread) {
    // The mixer written out independently.
    const auto mix = [](std::uint32_t v) {
        v = (v ^ (v >> 16)) * 0x21F0AAADu;
        v = (v ^ (v >> 15)) * 0x735A2D97u;
        return v ^ (v >> 15);
    };
    // Seed 0 adds nothing to the first input. The second value is chained from the first, and
    // their order matters: the first sets the detune, the second the volume.
    const std::uint32_t z1 = mix(0x9E3779B9u);
    const std::uint32_t z2 = mix(z1 + 0x9E3779B9u);
    const auto v = voices::variation(0, 0.5f, 0.25f);
    // Maps 0..2^32 onto -1..1 and scales by the spread: a mixed value of 2^31 gives 0, and 0 gives
    // the full -0.5.
    EXPECT_FLOAT_EQ(v.detune, (2.0f * static_cast<float>(z1) / 4294967296.0f - 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(v.volume, 1.0f + (2.0f * static_cast<float>(z2) / 4294967296.0f - 1.0f) * 0.25f);
    EXPECT_GE(v.detune, -0.5f);
    EXPECT_LE(v.detune, 0.5f);
    for (std::uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        const auto flat = voices::variation(seed, 0.0f, 0.0f);
        EXPECT_EQ(flat.detune, 0.0f);
        EXPECT_EQ(flat.volume, 1.0f);
    }
}

TEST(NoteVoiceCurves, OneshotFrequencyAndVolume) {
    Bank bank("## warm\nsine 1\n@detune 1\n@vol-jitter 0.5\n## plain\nsine 1\n");
    auto plain = voices::sound_oneshot(bank.bank, "plain", 12.0f, 1s, 3);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->frequency_points().size(), 1u);
    // Pitch 0 is 440 Hz, so 12 semitones up is 880. The single point means that the frequency
    // stays constant.
    EXPECT_FLOAT_EQ(plain->frequency_points()[0].y, 880.0f);
    EXPECT_FLOAT_EQ(plain->volume_points()[0].y, 1.0f);
    auto warm = voices::sound_oneshot(bank.bank, "warm", 0.0f, 1s, 9);
    ASSERT_TRUE(warm);
    const auto v = voices::variation(9, 1.0f, 0.5f);
    EXPECT_NEAR(warm->frequency_points()[0].y, 440.0f * std::exp2(v.detune / 12.0f), 1e-2);
    EXPECT_FLOAT_EQ(warm->volume_points()[0].y, v.volume);
    // Each varied one-shot takes one seed from the shared counter, so repeated plays get different
    // variations.
    const std::uint32_t before = voices::ONESHOT_SEED.load();
    ASSERT_TRUE(voices::sound_oneshot_varied(bank.bank, "plain", 0.0f, 10ms));
    EXPECT_EQ(voices::ONESHOT_SEED.load(), before + 1);
}

TEST(NoteVoiceCurves, SustainedVoiceAndPitchRatio) {
    Bank bank("## scrape\n@noise 0.5\n## silent\n@volume 1\n");
    auto scrape = voices::sound_sustained(bank.bank, "scrape", 0.0f);
    ASSERT_TRUE(scrape);
    EXPECT_TRUE(scrape->first.sustained_voice());
    // A volume without any wave, noise or sample is not enough to make a sound.
    EXPECT_EQ(to_string(voices::sound_sustained(bank.bank, "silent", 0.0f).error()),
              "unknown sound 'silent'");
    EXPECT_FLOAT_EQ(voices::pitch_ratio(12.0f), 2.0f);
    EXPECT_FLOAT_EQ(voices::pitch_ratio(-12.0f), 0.5f);
    // The square root of the product of the ratios at 11 and 12 is the ratio midway between them,
    // 2^(11.5/12), so fractional semitones must not be rounded.
    EXPECT_NEAR(voices::pitch_ratio(11.5f), std::sqrt(std::exp2(11.0f / 12.0f) * 2.0f), 1e-5);
    EXPECT_NEAR(voices::pitch_ratio(7.0f), std::exp2(7.0f / 12.0f), 1e-6);
}

TEST(NoteVoiceCurves, WaveOscillatorFades) {
    Bank bank("## unused\nsine 1\n");
    // 5000 us is 220 whole samples. At 441 Hz a period is 100 samples, with edges every 50, so 25,
    // 75 and 125 lie clear of them; fabs drops the square's sign.
    auto short_wave =
        voices::wave_oscillator(bank.bank, "hard_square", 441.0f, std::chrono::microseconds(5000));
    ASSERT_TRUE(short_wave);
    ASSERT_EQ(short_wave->samples.size(), 220u);
    // Fades over 110 samples each way; sampled a quarter period away from the square's edges.
    EXPECT_NEAR(std::fabs(short_wave->samples[25]), 25.0f / 110.0f, 1e-5);
    EXPECT_NEAR(std::fabs(short_wave->samples[75]), 75.0f / 110.0f, 1e-5);
    EXPECT_NEAR(std::fabs(short_wave->samples[125]), 95.0f / 110.0f, 1e-5);
    auto long_wave = voices::wave_oscillator(bank.bank, "hard_square", 441.0f, 1s);
    ASSERT_TRUE(long_wave);
    // With room for it the fade is 220 samples long, and the short wave above had to halve that.
    // Sample 325 is past the fade-in, and 75 samples before the end the level is down to 75 / 220.
    EXPECT_NEAR(std::fabs(long_wave->samples[125]), 125.0f / 220.0f, 1e-5);
    EXPECT_NEAR(std::fabs(long_wave->samples[325]), 1.0f, 1e-5);
    EXPECT_NEAR(std::fabs(long_wave->samples[44100 - 75]), 75.0f / 220.0f, 1e-3);
    EXPECT_EQ(to_string(voices::wave_oscillator(bank.bank, "nope", 1.0f, 1s).error()), "unknown wave 'nope'");
}

TEST(NoteTables, RepeatsAndEnvelopes) {
    using tunesmith::song::Curve;
    using tunesmith::song::WavePoint;
    const std::vector<WavePoint> points{{0.0f, 1.0f, Curve::linear()}, {1.0f, 0.0f, Curve::ease()}};
    const auto twice = player::repeat_envelope(points, 2);
    // Each pass is squeezed into half the width. Both copies keep their end points, so two points
    // share x 0.5 and the level jumps there from 0 back to 1.
    ASSERT_EQ(twice.size(), 4u);
    EXPECT_FLOAT_EQ(twice[1].x, 0.5f);
    EXPECT_FLOAT_EQ(twice[2].x, 0.5f);
    EXPECT_FLOAT_EQ(twice[3].x, 1.0f);
    EXPECT_EQ(player::repeat_envelope(points, 1), points);
    // A huge repeat count from a document is held to a bounded number of points.
    EXPECT_LE(player::repeat_envelope(points, 4'000'000'000u).size(), 65536u);
    // A duty of 0.25 over 8 samples sets the first 2 high and the other 6 low.
    EXPECT_EQ(player::pulse_table(0.25f, 8), (std::vector<float>{1, 1, -1, -1, -1, -1, -1, -1}));
}

} // namespace
