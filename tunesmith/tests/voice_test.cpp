/*
 * Checks the samples a Voice produces against lengths, levels and pitches worked out by hand at
 * 44100 samples per second. Most tests build a Sound, make a timed or sustained Voice from it,
 * attach wave tables if a harmonic has to read one, and then drain the voice into a vector. Levels
 * are compared with single samples, while pitch is recovered by timing rising zero crossings.
 * Tables must be attached before the first sample is pulled, since a harmonic without one plays
 * silence. Many notes use 441 Hz because one period is then exactly 100 samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/note_tables.hpp>
#include <tunesmith/synth/voice.hpp>

namespace {

using tunesmith::song::Curve;
using tunesmith::song::sound::Harmonic;
using tunesmith::song::sound::Sound;
using tunesmith::synth::Voice;
using namespace std::chrono_literals;

// For n = 1000 the exact time is 22675736.96 ns, which becomes 22675737 ns. Rounding down would
// give a time just short of 1000 samples, and truncation would then lose the last one.
constexpr std::chrono::nanoseconds samples(std::uint64_t n) {
    // Rounded up so that truncation back to samples gives exactly n.
    return std::chrono::nanoseconds((n * 1'000'000'000ull + 44099ull) / 44100ull);
}

// A pulse of full width is +weight on every sample, so the output is the envelope itself × 0.5.
Sound constant_sound() {
    Sound sound;
    sound.harmonics.push_back(Harmonic{"sine", 1.0f, 1.0f, 1.0f});
    // A non-zero sweep makes the harmonic compute its pulse directly instead of reading a table,
    // so tests using this sound need no with_tables call.
    sound.duty_sweep = 0.001f;
    return sound;
}

Sound sine_sound() {
    Sound sound;
    sound.harmonics.push_back(Harmonic{"sine", 1.0f, 1.0f, 0.0f});
    return sound;
}

std::vector<float> sine_table() {
    return *tunesmith::song::standard_waveform("sine", 256);
}

// Takes the voice by reference, so the caller can go on polling it after the end. The limit stops
// a sustained voice that was never released from filling memory; it allows about 226 seconds, well
// above the longest note here.
std::vector<float> drain(Voice &voice, std::size_t limit = 10'000'000) {
    std::vector<float> out;
    while (out.size() < limit) {
        auto next = voice.next();
        if (!next) {
            break;
        }
        out.push_back(*next);
    }
    return out;
}

// Rising zero crossings, linearly interpolated, as fractional sample positions.
std::vector<double> rising_crossings(const std::vector<float> &x, std::size_t from, std::size_t to) {
    std::vector<double> at;
    for (std::size_t i = from + 1; i < to; ++i) {
        // A sample of exactly zero counts as already risen, so a crossing that lands on it is
        // recorded once. Starting at from + 1 keeps the left neighbour inside the window.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // For neighbours -0.1 and 0.3 the added fraction is -0.1 / -0.4 = 0.25, a quarter of
            // the way to sample i.
            at.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
        }
    }
    return at;
}

double measured_frequency(const std::vector<float> &x, std::size_t from, std::size_t to) {
    auto at = rising_crossings(x, from, to);
    // With fewer than two crossings there is no full period to time, and on an empty list size() -
    // 1 would wrap around.
    if (at.size() < 2) {
        return 0.0;
    }
    // N crossings enclose N - 1 periods: five crossings spread over 400 samples give 4 * 44100 /
    // 400 = 441 Hz.
    return static_cast<double>(at.size() - 1) * 44100.0 / (at.back() - at.front());
}

TEST(Voice, TimedLengthsFollowTheEnvelopeStages) {
    Sound plain = constant_sound();
    Voice a(plain, 440.0f, samples(1000));
    EXPECT_EQ(drain(a).size(), 1000u);
    // Asked twice, because a finished voice has to stay finished.
    EXPECT_FALSE(a.next());
    EXPECT_FALSE(a.next());

    Sound released = constant_sound();
    // 0.01 s is 441 samples, added after the 1000 of the note. The first release sample is still
    // at full level and the last is at 1/441 of it, so the fade stops one step short of zero.
    released.release = {0.01f, Curve::linear()};
    Voice b(released, 440.0f, samples(1000));
    const auto out = drain(b);
    ASSERT_EQ(out.size(), 1441u);
    EXPECT_FLOAT_EQ(out[999], 0.5f);
    EXPECT_FLOAT_EQ(out[1000], 0.5f);
    EXPECT_NEAR(out[1000 + 220], 0.5f * (1.0f - 220.0f / 441.0f), 1e-6);
    EXPECT_NEAR(out[1440], 0.5f / 441.0f, 1e-6);
}

TEST(Voice, DecayFadesTheLastSamplesAndLeavesNothingToRelease) {
    Sound sound = constant_sound();
    // The decay takes 0.04 s = 1764 samples from the end of the note instead of extending it, so
    // it starts from full level at sample 4410 - 1764 = 2646 and is half way down 882 samples
    // before the end.
    sound.decay = {0.04f, Curve::linear()};
    sound.release = {0.01f, Curve::linear()};
    Voice voice(sound, 440.0f, samples(4410));
    const auto out = drain(voice);
    ASSERT_EQ(out.size(), 4410u + 441u);
    EXPECT_FLOAT_EQ(out[4410 - 1764], 0.5f);
    EXPECT_LT(out[4410 - 1763], 0.5f);
    EXPECT_NEAR(out[4410 - 882], 0.25f, 1e-3);
    EXPECT_NEAR(out[4409], 0.5f / 1764.0f, 1e-5);
    // The release scales the level the decay left behind, which is zero, yet its 441 samples are
    // still delivered.
    for (std::size_t i = 4410; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << i;
    }
}

TEST(Voice, SustainedVoiceReleasesThroughItsHandle) {
    struct Case {
        float release;
        std::size_t after;
    };
    // A release of zero still leaves a tail of 662 samples, about 15 ms, while 0.5 s gives its
    // plain 22050.
    for (const Case c : {Case{0.0f, 662u}, Case{0.5f, 22050u}}) {
        Sound sound = constant_sound();
        sound.release = {c.release, Curve::linear()};
        auto [voice, handle] = Voice::sustained(sound, 440.0f);
        EXPECT_FALSE(voice.total_duration());
        for (int i = 0; i < 5000; ++i) {
            // These samples are consumed before the release, so the tail drained below counts only
            // what follows it.
            ASSERT_TRUE(voice.next());
        }
        handle.release();
        const auto tail = drain(voice);
        EXPECT_EQ(tail.size(), c.after) << c.release;
        EXPECT_FALSE(voice.next());
    }
    // Releasing before the first sample has been pulled must still play the same short tail, not
    // an empty voice.
    auto [fresh, handle] = Voice::sustained(constant_sound(), 440.0f);
    handle.release();
    EXPECT_EQ(drain(fresh).size(), 662u);
}

TEST(Voice, HandleSetsPitchAndGain) {
    auto [voice, handle] = Voice::sustained(sine_sound(), 441.0f);
    // with_tables is called on an rvalue, so the result is moved back into the same variable. The
    // handle obtained earlier must still control the voice afterwards.
    voice = std::move(voice).with_tables({sine_table()});
    std::vector<float> out;
    for (int i = 0; i < 44100; ++i) {
        out.push_back(*voice.next());
    }
    // The pitch is a factor on the note's frequency, not a frequency: 441 * 2 = 882 Hz.
    handle.set_pitch(2.0f);
    for (int i = 0; i < 44100; ++i) {
        out.push_back(*voice.next());
    }
    handle.set_gain(0.0f);
    // The gain has to act on the very next sample, with no fade towards zero.
    const float silent = *voice.next();
    EXPECT_NEAR(measured_frequency(out, 0, 44100), 441.0, 0.05);
    EXPECT_NEAR(measured_frequency(out, 44100, 88200), 882.0, 0.1);
    EXPECT_EQ(silent, 0.0f);
}

TEST(Voice, StepsMakeAFourLevelStaircase) {
    Sound sound = sine_sound();
    sound.steps = 4;
    Voice voice = Voice(sound, 441.0f, 1s).with_tables({sine_table()});
    const auto out = drain(voice);
    // 100 samples per period: four runs of 25 at 0, +0.5, 0, -0.5 (the sine table at the quarter angles).
    const float expected[4] = {0.0f, 0.5f, 0.0f, -0.5f};
    for (std::size_t period = 0; period < 3; ++period) {
        for (std::size_t k = 1; k < 100; ++k) {
            // Sample 30 of a period falls in run 30 / 25 = 1, where the sine is held at its
            // quarter-turn value, 1 * 0.5.
            const std::size_t quarter = k / 25;
            if (k % 25 == 0) {
                continue; // a boundary may round to either side
            }
            ASSERT_NEAR(out[period * 100 + k], expected[quarter], 1e-4) << period << " " << k;
        }
    }
}

TEST(Voice, DutySweepWidensThePulseOverTheNote) {
    Sound sound;
    sound.harmonics.push_back(Harmonic{"sine", 1.0f, 1.0f, 0.25f});
    sound.duty_sweep = 0.5f;
    Voice voice(sound, 441.0f, 1s);
    const auto out = drain(voice);
    ASSERT_EQ(out.size(), 44100u);
    // Over one period of 100 samples, the number of positive ones equals the pulse width in
    // percent.
    const auto positive = [&](std::size_t from) {
        int count = 0;
        for (std::size_t k = from; k < from + 100; ++k) {
            count += out[k] > 0.0f ? 1 : 0;
        }
        return count;
    };
    EXPECT_NEAR(positive(0), 25, 1);
    // The width grows from 0.25 by the sweep of 0.5 across the note. At sample 44000 it is 0.25 +
    // 0.5 * 0.998, or about 75 of 100 samples.
    EXPECT_NEAR(positive(44000), 75, 1);

    // Without the sweep the same harmonic reads its table: none here, so silence; a pulse table plays.
    sound.duty_sweep = 0.0f;
    Voice untabled(sound, 441.0f, 10ms);
    for (float x : drain(untabled)) {
        ASSERT_EQ(x, 0.0f);
    }
    Voice tabled =
        Voice(sound, 441.0f, 10ms).with_tables({tunesmith::track::player::pulse_table(0.25f, 256)});
    const auto pulse = drain(tabled);
    // Samples 10 and 60 lie at 0.1 and 0.6 of the period, on either side of the 0.25 width.
    EXPECT_FLOAT_EQ(pulse[10], 0.5f);
    EXPECT_FLOAT_EQ(pulse[60], -0.5f);
}

TEST(Voice, NoiseIsTheGeneratorSequenceFromItsSeed) {
    Sound sound;
    sound.noise = 1.0f;
    Voice first(sound, 440.0f, samples(64));
    Voice second(sound, 1000.0f, samples(64));
    const auto a = drain(first);
    const auto b = drain(second);
    ASSERT_EQ(a.size(), 64u);
    // Both voices start from the same seed, and the note's frequency has no influence on the
    // noise.
    EXPECT_EQ(a, b);
    std::uint32_t state = 0x12345678u;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence depends on. The state advances
        // before it is used, so the seed itself is never heard. The upper 16 bits are then mapped
        // onto -1 up to just below 1.
        state = state * 1103515245u + 12345u;
        const float w = static_cast<float>(state >> 16) / 32768.0f - 1.0f;
        ASSERT_FLOAT_EQ(a[i], w * 0.5f) << i;
    }
}

TEST(Voice, HarmonicWithoutTableIsSilent) {
    Voice voice(sine_sound(), 440.0f, samples(500));
    const auto out = drain(voice);
    // A missing table mutes the harmonic but does not shorten the note.
    ASSERT_EQ(out.size(), 500u);
    for (float x : out) {
        ASSERT_EQ(x, 0.0f);
    }
}

TEST(Voice, ArpeggioStepsEveryTenthOfASecondAndCycles) {
    Sound sound = sine_sound();
    sound.arpeggio.offsets = {0.0f, 4.0f, 7.0f};
    sound.arpeggio.rate = 10.0f;
    Voice voice = Voice(sound, 441.0f, 1s).with_tables({sine_table()});
    const auto out = drain(voice);
    // Offsets are semitones, so 4 raises 441 Hz by 2^(4/12) to about 555.6 Hz. The fourth entry is
    // the first again, because the list cycles.
    const double ratios[4] = {1.0, std::exp2(4.0 / 12.0), std::exp2(7.0 / 12.0), 1.0};
    for (std::size_t block = 0; block < 4; ++block) {
        // At 10 steps per second each offset lasts 4410 samples. Leaving out 50 at both ends keeps
        // periods that straddle a pitch change out of the measurement.
        const double f = measured_frequency(out, block * 4410 + 50, (block + 1) * 4410 - 50);
        EXPECT_NEAR(f, 441.0 * ratios[block], 1.0) << block;
    }
}

TEST(Voice, InfiniteArpeggioRatePlaysTheFirstOffset) {
    Sound sound = sine_sound();
    sound.arpeggio.offsets = {0.0f, 4.0f, 7.0f};
    // An infinite rate leaves no time for any step, so the voice has to stay on offset 0 and keep
    // its normal length.
    sound.arpeggio.rate = std::numeric_limits<float>::infinity();
    Voice voice = Voice(sound, 441.0f, 1s).with_tables({sine_table()});
    const auto out = drain(voice);
    ASSERT_EQ(out.size(), 44100u);
    EXPECT_NEAR(measured_frequency(out, 1000, 40000), 441.0, 1.0);
}

TEST(Voice, TotalDurationCountsTheRelease) {
    Sound sound = sine_sound();
    sound.release = {0.5f, Curve::ease()};
    Voice voice(sound, 440.0f, 1s);
    ASSERT_TRUE(voice.total_duration());
    EXPECT_DOUBLE_EQ(voice.total_duration()->count(), 1.5);
}

TEST(Voice, LongNoteKeepsItsPitch) {
    Voice voice = Voice(sine_sound(), 440.0f, 60s).with_tables({sine_table()});
    const auto out = drain(voice);
    ASSERT_EQ(out.size(), 60u * 44100u);
    EXPECT_NEAR(measured_frequency(out, 0, 44100), 440.0, 0.01);
    // Comparing the last second with the first exposes phase error that grows with time. After 60
    // s the tone has run 26400 cycles, where a float can only resolve 1/512 of a cycle.
    EXPECT_NEAR(measured_frequency(out, out.size() - 44100, out.size()), 440.0, 0.01);
}

TEST(Voice, SubHarmonicStaysAtHalfTheFrequencyLate) {
    Sound sound;
    // At half the frequency, one cycle of the note is only half a cycle of this harmonic. Wrapping
    // the phase at each cycle of the note would make it jump.
    sound.harmonics.push_back(Harmonic{"sine", 0.5f, 1.0f, 0.0f});
    Voice voice = Voice(sound, 440.0f, 30s).with_tables({sine_table()});
    const auto out = drain(voice);
    EXPECT_NEAR(measured_frequency(out, out.size() - 44100, out.size()), 220.0, 0.01);
}

TEST(Voice, FrequenciesAboveNyquistAreSilentInBothPaths) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 22050 is the limit itself and already counts as silent. NaN fails every ordered comparison,
    // so a plain "too high" test would let it through.
    for (const float frequency : {22050.0f, 30000.0f, 1e25f, 3e38f, inf, -inf, nan}) {
        Voice one_by_one = Voice(sine_sound(), frequency, 100ms).with_tables({sine_table()});
        const auto out = drain(one_by_one);
        ASSERT_EQ(out.size(), 4410u);
        Voice blocks = Voice(sine_sound(), frequency, 100ms).with_tables({sine_table()});
        std::vector<float> filled(4410);
        // Filling a whole block must agree with pulling samples one at a time, in count as well as
        // in content.
        ASSERT_EQ(blocks.fill(filled), 4410u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], 0.0f) << frequency << " at " << i;
            ASSERT_EQ(filled[i], 0.0f) << frequency << " at " << i;
        }
    }
}

TEST(Voice, GlideFarAboveNyquistStaysBoundedAndReturns) {
    // A quarter at 440 Hz, up to 1e30 Hz and back down, a quarter at 440 Hz: the audible quarters play the
    // tone, the middle is silent, nothing exceeds the harmonic's weight × 0.5.
    const std::vector<tunesmith::song::WavePoint> frequency = {{0.0f, 440.0f, Curve::linear()},
                                                               {0.25f, 440.0f, Curve::linear()},
                                                               {0.5f, 1e30f, Curve::linear()},
                                                               {0.75f, 440.0f, Curve::linear()},
                                                               {1.0f, 440.0f, Curve::linear()}};
    Voice voice = Voice(sine_sound(), 440.0f, 1s)
                      .with_tables({sine_table()})
                      .with_curves(frequency, {{0.0f, 1.0f, Curve::linear()}});
    const auto out = drain(voice);
    ASSERT_EQ(out.size(), 44100u);
    float peak = 0.0f;
    for (const float x : out) {
        // Needed before the maximum, since std::max(peak, NaN) returns peak and would hide a NaN.
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LE(peak, 0.5f);
    // Without a lower bound, a voice that stayed silent throughout would pass.
    EXPECT_GT(peak, 0.4f);
    float middle = 0.0f;
    // Samples 13230 to 30870 are 0.3 to 0.7 of the note. At 0.3 the glide has already reached
    // about 2e29 Hz.
    for (std::size_t i = 13230; i < 30870; ++i) {
        middle = std::max(middle, std::fabs(out[i]));
    }
    EXPECT_EQ(middle, 0.0f);
}

} // namespace
