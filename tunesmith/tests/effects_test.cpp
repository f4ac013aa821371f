/*
 * Runs audio effects over short stereo buffers and compares the samples with values worked out by
 * hand or by a simple reference written here. Buffers are interleaved, left then right, and the
 * helpers make impulses, constants or noise, apply one effect to a copy and pick out channels or
 * non-zero frames. Effects given as text go through the parser and its clamping, while effects
 * built directly test the limits kept by the processing itself. Later tests cover chains, the step
 * that turns tempo-based delays and named reverbs into plain effects, and the soft clipper. Exact
 * comparisons rely on single-precision arithmetic in the same order as the effect.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/effects.hpp>
#include <tunesmith/track/player/soft_clip.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

#include <testkit/allocations.hpp>

namespace {

namespace tf = tunesmith::track::format;
namespace fx = tunesmith::track::player::effects;
using Effect = tunesmith::song::note::Effect;
using tunesmith::track::player::soft_clip;
using tunesmith::track::player::song_player::ParamMap;
using Buffer = std::vector<float>;

constexpr std::uint32_t rate = 44100;
constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// On a parse failure this records the message and returns a named reverb, which changes no samples
// when applied, so the test can go on to its other checks.
Effect effect_of(std::string_view text) {
    auto effect = tf::parse_effect(text, 1);
    EXPECT_TRUE(effect) << text << ": " << (effect ? "" : tf::to_string(effect.error()));
    return effect ? *effect : Effect{Effect::NamedReverb{"failed"}};
}

// The buffer is taken by value, so the caller's input stays available for comparison.
Buffer run(Buffer buffer, const Effect &effect, const ParamMap *params = nullptr) {
    fx::apply_effects(buffer, std::span(&effect, 1), rate, params);
    return buffer;
}

// Parses first, so defaults and clamping from the text form apply. Use the overload above to hand
// raw settings to the processing.
Buffer run(Buffer buffer, std::string_view written, const ParamMap *params = nullptr) {
    return run(std::move(buffer), effect_of(written), params);
}

// A unit impulse in one channel at frame 0.
Buffer impulse(std::size_t frames, std::size_t channel = 0) {
    Buffer buffer(2 * frames, 0.0f);
    // The channel number doubles as the index, because frame 0 occupies the first two samples.
    buffer[channel] = 1.0f;
    return buffer;
}

Buffer constant(std::size_t frames, float left, float right) {
    Buffer buffer(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        buffer[2 * i] = left;
        buffer[2 * i + 1] = right;
    }
    return buffer;
}

// Deterministic noise in -1..1 from a 32-bit LCG.
Buffer noise(std::size_t frames, std::uint32_t seed = 1) {
    Buffer buffer(2 * frames);
    for (float &sample : buffer) {
        // The unsigned product wraps modulo 2^32, which is well defined and gives the same
        // sequence on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2. With
        // seed 1 the first state is 1015568748, shifted 3967065, which becomes about 0.4729 - 1 =
        // -0.5271.
        sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return buffer;
}

Buffer channel_of(const Buffer &buffer, std::size_t channel) {
    Buffer out;
    for (std::size_t i = channel; i < buffer.size(); i += 2) {
        out.push_back(buffer[i]);
    }
    return out;
}

// Compares bytes because == would reject equal NaNs and accept 0 for -0. Tests that claim an
// untouched buffer need this stricter form.
bool bit_identical(const Buffer &a, const Buffer &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Frames of one channel whose sample is not zero, with their values.
std::vector<std::pair<std::size_t, float>> taps(const Buffer &buffer, std::size_t channel = 0) {
    std::vector<std::pair<std::size_t, float>> out;
    // Testing the sample index instead of the frame count keeps the read in bounds when a buffer
    // ends in half a frame.
    for (std::size_t frame = 0; 2 * frame + channel < buffer.size(); ++frame) {
        if (buffer[2 * frame + channel] != 0.0f) {
            out.emplace_back(frame, buffer[2 * frame + channel]);
        }
    }
    return out;
}

using Taps = std::vector<std::pair<std::size_t, float>>;

// The line is fed the input plus the delayed sample times the feedback, and the output mixes dry
// and delayed. For "echo 0 0.5 0.5", frame 0 is the dry 0.5, frame 1 returns the impulse as 1 ×
// 0.5, and frame 2 returns it after one feedback pass as 0.5 × 0.5 = 0.25.
TEST(EchoEffect, DelayLineLengthsFeedbackAndMix) {
    struct Case {
        std::string written;
        std::size_t frames;
        Taps expected;
    };
    const std::vector<Case> cases{
        // A zero delay still has a one-frame line.
        {"echo 0 0.5 0.5", 5, {{0, 0.5f}, {1, 0.5f}, {2, 0.25f}, {3, 0.125f}, {4, 0.0625f}}},
        {"echo -2 0.5 0.5", 3, {{0, 0.5f}, {1, 0.5f}, {2, 0.25f}}},
        {"echo nan 0.5 0.5", 3, {{0, 0.5f}, {1, 0.5f}, {2, 0.25f}}},
        // 0.001 s is 44.1 frames, truncated to 44.
        {"echo 0.001 0.5 0.5", 100, {{0, 0.5f}, {44, 0.5f}, {88, 0.25f}}},
        // Feedback clamped to 0.95, mix to 1: only the delayed signal.
        {"echo 0.25 1.2 2", 22051, {{11025, 1.0f}, {22050, 0.95f}}},
        // Negative feedback and mix count as 0: the dry signal alone.
        {"echo 0.001 -1 -1", 100, {{0, 1.0f}}},
        {"echo 0.001 nan nan", 100, {{0, 1.0f}}},
    };
    for (const auto &c : cases) {
        const Buffer out = run(impulse(c.frames), c.written);
        EXPECT_EQ(taps(out, 0), c.expected) << c.written;
        EXPECT_EQ(taps(out, 1), Taps{}) << c.written;
    }
}

// These delays are far too long for an integer frame count, and the largest float times the sample
// rate overflows to infinity. Converting such a value straight to an integer is undefined in C++,
// so the length has to be limited first.
TEST(EchoEffect, HugeDelaysGiveTheDryPartWithASmallLine) {
    const Buffer input = noise(64);
    for (const float delay : {1e30f, 1e9f, inf, std::numeric_limits<float>::max()}) {
        // Reset directly before the run, so that the figure read afterwards belongs to this
        // effect. The copied input is 128 floats, or 512 bytes, which leaves room under 4096 for a
        // line about as long as the buffer.
        testkit::allocations::reset_largest();
        const Buffer out = run(input, Effect{Effect::Echo{delay, 0.5f, 0.5f}});
        EXPECT_LE(testkit::allocations::largest(), 4096u) << delay;
        ASSERT_EQ(out.size(), input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            EXPECT_EQ(out[i], input[i] * 0.5f) << delay << " at " << i;
        }
    }
    // A delay of exactly the buffer length still reads only silence.
    const Buffer out = run(impulse(64), Effect{Effect::Echo{64.0f / rate, 0.5f, 0.5f}});
    // The first repeat would fall on frame 64, one past the last frame 63, so just the dry half of
    // the impulse is left.
    EXPECT_EQ(taps(out), (Taps{{0, 0.5f}}));
}

TEST(BitcrusherEffect, StepsOfTheBitDepth) {
    // The parser holds the depth to 1..16. The rows further down with depths 0 and 200 skip the
    // parser and show that the processing applies the same limits.
    EXPECT_EQ(effect_of("bitcrusher 0"), (Effect{Effect::Bitcrusher{1}}));
    EXPECT_EQ(effect_of("bitcrusher 40"), (Effect{Effect::Bitcrusher{16}}));
    // At 16 bits the step is 2^-16, and half of it, 2^-17, is the smallest input that rounds up to
    // a full step.
    const float half_step16 = 1.0f / 131072.0f;
    const float step16 = 1.0f / 65536.0f;
    struct Case {
        Effect effect;
        Buffer input;
        Buffer expected;
    };
    // A depth of b bits gives steps of 2^-b. With 3 bits the step is 0.125: 0.0625 is exactly half
    // a step and goes to 0.125, 0.06 is 0.48 steps and goes to 0, and 0.2 is 1.6 steps and goes to
    // 0.25. With one bit, -0.76 is -1.52 steps, which rounds to -2 and gives -1.
    const std::vector<Case> cases{
        // One bit: multiples of 0.5, halves away from zero.
        {effect_of("bitcrusher 0"),
         {0.3f, 0.25f, -0.25f, 0.74f, -0.76f, 0.1f},
         {0.5f, 0.5f, -0.5f, 0.5f, -1.0f, 0.0f}},
        {Effect{Effect::Bitcrusher{0}}, {0.25f, -0.25f}, {0.5f, -0.5f}},
        {effect_of("bitcrusher 40"),
         {half_step16, -half_step16, 0.4f * step16, 1.0f},
         {step16, -step16, 0.0f, 1.0f}},
        {Effect{Effect::Bitcrusher{200}}, {half_step16, 0.3f * step16}, {step16, 0.0f}},
        {effect_of("bitcrusher 3"), {0.0625f, -0.0625f, 0.06f, 0.2f}, {0.125f, -0.125f, 0.0f, 0.25f}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.input, c.effect), c.expected) << tf::write_effect(c.effect);
    }
}

TEST(CompressorEffect, ClampedSettingsLeaveTheSignalAlone) {
    // The written threshold 2 and ratio 0.5 are both held to 1; the times not written take the
    // defaults 0.005 and 0.1.
    const Effect stored = effect_of("compressor 2 0.5");
    EXPECT_EQ(stored, (Effect{Effect::Compressor{1.0f, 1.0f, 0.005f, 0.1f}}));
    // Scaling by 3 takes many samples above the threshold of 1, so the ratio is really used. A
    // ratio of 1 asks for a gain of exactly 1, and multiplying by that changes no bit.
    Buffer loud = noise(2000);
    for (float &sample : loud) {
        sample *= 3.0f;
    }
    EXPECT_TRUE(bit_identical(run(loud, stored), loud));
}

TEST(CompressorEffect, LoudConstantSettlesAtTheRatioGain) {
    const Buffer out = run(constant(400, 0.9f, 0.9f), "compressor 0.5 4 0.01 0.2");
    // Above the threshold by 0.4, ratio 4: the output level settles at 0.5 + 0.1.
    const float target = (0.5f + (0.9f - 0.5f) / 4.0f) / 0.9f;
    const float attack = std::exp(-1.0f / (0.01f * 44100.0f));
    // This is an exact comparison, so the expression has to keep the order and single precision of
    // the effect.
    EXPECT_EQ(out[0], 0.9f * (1.0f + (target - 1.0f) * attack));
    EXPECT_LT(out[0], 0.9f);
    // The target is a gain and not a level: 0.6 / 0.9 is about 0.667. Applied to the input 0.9 it
    // gives the level 0.6, checked at the last of the 400 frames.
    EXPECT_NEAR(out[2 * 399], 0.6f, 1e-6f);
    EXPECT_EQ(channel_of(out, 0), channel_of(out, 1));
}

TEST(CompressorEffect, GainIsSharedAndRecoversWithRelease) {
    // Loud left, quiet right: the right channel is turned down by the same gain.
    Buffer input = constant(300, 0.9f, 0.1f);
    // Then quiet on both: the gain returns towards 1 by the release factor.
    for (std::size_t i = 200; i < 300; ++i) {
        // From frame 200 both channels are at 0.1, below the threshold of 0.5, so the gain aimed
        // for becomes 1 and the release time takes over from the attack time.
        input[2 * i] = 0.1f;
    }
    const Buffer out = run(input, "compressor 0.5 4 0.01 0.2");
    for (std::size_t i = 0; i < 200; ++i) {
        // Dividing a sample by its input recovers the gain used for that frame, and it must agree
        // between the channels although the right one is below the threshold on its own.
        EXPECT_FLOAT_EQ(out[2 * i + 1] / 0.1f, out[2 * i] / 0.9f) << i;
    }
    // Frame 199 is the last loud one; its gain is the point from which the recovery at frame 200
    // starts.
    const float gain199 = out[2 * 199] / 0.9f;
    const float release = std::exp(-1.0f / (0.2f * 44100.0f));
    EXPECT_FLOAT_EQ(out[2 * 200] / 0.1f, gain199 + (1.0f - gain199) * release);
    EXPECT_NEAR(out[2 * 299], 0.1f, 1e-6f);
}

TEST(EqEffect, UnityGainsLeaveTheBufferBitIdentical) {
    Buffer input = noise(1000);
    // Indices 10 and 11 are the left and right samples of frame 5. In the filter NaN or infinity
    // would enter the running state and spoil the frames that follow, so bit identity shows that
    // the filter is skipped.
    input[10] = nan;
    input[11] = inf;
    // A gain of 0.0000001 dB is a factor of about 1 + 1.2e-8, which is 1 in single precision.
    // Unity is therefore met after conversion, and not just for a written 0; the frequencies then
    // play no part.
    for (const auto *written : {"eq 0 0", "eq 0 0 1e30 1e30", "eq -0 0.0000001 50 60"}) {
        EXPECT_TRUE(bit_identical(run(input, written), input)) << written;
    }
}

TEST(EqEffect, CrossoverIsTheMeanOfTheTwoFrequencies) {
    const Effect eq = effect_of("eq 6 0 200");
    // The high frequency was not written and defaults to 3000. The crossover is (200 + 3000) / 2 =
    // 1600 Hz, the figure used in the reference below.
    EXPECT_EQ(eq, (Effect{Effect::Eq{6.0f, 0.0f, 200.0f, 3000.0f}}));
    const Buffer input = noise(500);
    // Reference one-pole split at 1600 Hz: gl below, gh above.
    const auto a = static_cast<float>(std::exp(-2.0 * 3.14159265358979323846 * 1600.0 / 44100.0));
    const float gl = std::pow(10.0f, 6.0f / 20.0f);
    const float gh = 1.0f;
    Buffer expected(input.size());
    float s[2] = {0.0f, 0.0f};
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Even samples are left and odd ones right, so the index modulo 2 picks the filter state
        // of the channel.
        float &state = s[i % 2];
        state = state + (1.0f - a) * (input[i] - state);
        // This equals gl times the low band plus gh times the rest of the signal, rearranged to
        // use one filter state. The comparison after the loop is exact, so this form and its
        // rounding matter.
        expected[i] = gh * input[i] + (gl - gh) * state;
    }
    EXPECT_EQ(run(input, eq), expected);
}

// The amplitude of a sine of `hz` after an effect, measured over the second half of a 0.2 s buffer.
float sine_gain(const Effect &effect, double hz) {
    // At 44100 Hz, 8820 frames are 0.2 s. Even the 20 Hz tone completes two periods in the
    // measured half, so its peak is sure to be seen.
    const std::size_t frames = 8820;
    Buffer input(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        input[2 * i] = input[2 * i + 1] = v;
    }
    const Buffer out = run(input, effect);
    float peak = 0.0f;
    // Starts at sample index frames, which is frame 4410 since two samples make a frame. By then
    // the start-up transient of the filter has died away.
    for (std::size_t i = frames; i < 2 * frames; ++i) {
        peak = std::max(peak, std::fabs(out[i]));
    }
    return peak;
}

TEST(EqEffect, BandGainsFollowTheOnePoleResponse) {
    const Effect eq = effect_of("eq 6 -6 200");
    // 6 dB is a factor of 10^(6/20) = 10^0.3, about 1.995; the high band gets its reciprocal,
    // about 0.501.
    const double gl = std::pow(10.0, 0.3);
    const double gh = std::pow(10.0, -0.3);
    const double a = std::exp(-2.0 * std::numbers::pi * 1600.0 / rate);
    for (const double hz : {20.0, 1600.0, 20000.0}) {
        // |gh + (gl - gh)·H| with H = (1 - a) / (1 - a·e^(-jω)), the lowpass that splits the bands.
        const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
        const double expected = std::abs(gh + (gl - gh) * (1.0 - a) / (1.0 - a * z));
        EXPECT_NEAR(sine_gain(eq, hz), expected, 0.005) << hz;
    }
    // At 20 Hz, far below the 1600 Hz crossover, nearly the whole tone is in the low band, so the
    // measured gain is close to the plain 6 dB factor.
    EXPECT_NEAR(sine_gain(eq, 20.0), 1.995, 0.01);
}

TEST(ReverbEffect, DryFreeImpulseLandsOnTheFourShortLines) {
    // Room 0: lines of 155, 157, 159, 161 samples; decay 0: no feedback; mix 1: wet only.
    const Taps lines{{155, 0.25f}, {157, 0.25f}, {159, 0.25f}, {161, 0.25f}};
    const Buffer out = run(impulse(400), Effect{Effect::Reverb{0.0f, 0.0f, 1.0f, 0.0f}});
    EXPECT_EQ(taps(out, 0), lines);
    EXPECT_EQ(taps(out, 1), Taps{});
    const Buffer right = run(impulse(400, 1), Effect{Effect::Reverb{0.0f, 0.0f, 1.0f, 0.0f}});
    EXPECT_EQ(taps(right, 1), lines);
    EXPECT_EQ(taps(right, 0), Taps{});
    // As written, with the default predelay of 0.01 s: floor(441 / 2) = 220 frames earlier in the chain.
    const Buffer parsed = run(impulse(400), "reverb 0 0 1");
    // These are the same four taps moved by the predelay: 155 + 220 = 375 and so on up to 161 +
    // 220 = 381.
    EXPECT_EQ(taps(parsed, 0), (Taps{{375, 0.25f}, {377, 0.25f}, {379, 0.25f}, {381, 0.25f}}));
}

TEST(ReverbEffect, FeedbackThroughTheHadamardMatrix) {
    // Decay 1, so g = 0.5. The impulse comes back out of line 1 at frame 155 and is written into all
    // four lines with the signs of the matrix's first column: 0.5 into line 1 at its position 0 and
    // into line 2 at its position 155. At frame 157 line 2 returns the impulse and 0.5 goes into line 1
    // at its position 2.
    const Buffer out = run(impulse(320), Effect{Effect::Reverb{0.0f, 1.0f, 1.0f, 0.0f}});
    EXPECT_EQ(out[2 * 155], 0.25f);
    // Frame 310: line 1 at position 0 again.
    EXPECT_EQ(out[2 * 310], 0.25f * 0.5f);
    // Frame 312: line 1 at position 2 and line 2 at position 155, both 0.5.
    EXPECT_EQ(out[2 * 312], 0.25f * (0.5f + 0.5f));
}

// The reverb written out frame by frame for one channel: a line of length n returns at frame k what it
// was given at frame k - n.
Buffer reference_reverb(const Buffer &x, float room, float decay, float mix, std::size_t predelay) {
    // Maps a room of 0..1 to a scale of 0.1..1, so the smallest room still has lines of 155 frames
    // or more.
    const float scale = 0.1f + 0.9f * room;
    const std::size_t lengths[4] = {
        static_cast<std::size_t>(1553.0f * scale), static_cast<std::size_t>(1579.0f * scale),
        static_cast<std::size_t>(1597.0f * scale), static_cast<std::size_t>(1613.0f * scale)};
    // The matrix of plus and minus ones doubles the length of a vector of four. Halving brings
    // that back to 1, so decay 1 recirculates without loss or growth and smaller values fade.
    const float g = decay / 2.0f;
    // Keeps everything each line was ever given instead of a ring buffer. That costs memory but
    // leaves no wrap-around to get wrong in the reference.
    std::vector<std::vector<float>> given(4, std::vector<float>(x.size(), 0.0f));
    Buffer y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        const float w = k >= predelay ? x[k - predelay] : 0.0f;
        float o[4];
        for (std::size_t j = 0; j < 4; ++j) {
            // A line is silent until its length has passed. The lengths are well above 0, so the
            // index lies before k and the value read has already been stored.
            o[j] = k >= lengths[j] ? given[j][k - lengths[j]] : 0.0f;
        }
        given[0][k] = w + g * (o[0] + o[1] + o[2] + o[3]);
        given[1][k] = w + g * (o[0] - o[1] + o[2] - o[3]);
        given[2][k] = w + g * (o[0] + o[1] - o[2] - o[3]);
        given[3][k] = w + g * (o[0] - o[1] - o[2] + o[3]);
        // The dry part takes x[k] itself; the predelay holds back just the signal that enters the
        // lines.
        y[k] = x[k] * (1.0f - mix) + mix * 0.25f * (o[0] + o[1] + o[2] + o[3]);
    }
    return y;
}

TEST(ReverbEffect, MatchesTheLineByLineReference) {
    // 5000 frames exceed three passes through the longest line of 1613, so the feedback is
    // exercised repeatedly.
    const Buffer input = noise(5000, 11);
    struct Case {
        Effect::Reverb reverb;
        std::size_t predelay_frames;
    };
    // Predelay 0.02 s: floor(882 / 2) = 441 frames; 0.0001 s: floor(2.205) = 2 frames.
    for (const Case c : {Case{{0.5f, 0.8f, 0.4f, 0.02f}, 441}, Case{{1.0f, 1.0f, 1.0f, 0.0f}, 0},
                         Case{{0.3f, 0.6f, 0.7f, 0.0001f}, 2}}) {
        const Buffer out = run(input, Effect{c.reverb});
        for (std::size_t ch = 0; ch < 2; ++ch) {
            // The comparison is exact, so the sums in the reference must be added in the same
            // order as in the effect. Each channel is checked by itself because the lines of left
            // and right are separate.
            EXPECT_EQ(channel_of(out, ch), reference_reverb(channel_of(input, ch), c.reverb.room_size,
                                                            c.reverb.decay, c.reverb.mix, c.predelay_frames))
                << c.reverb.room_size << " channel " << ch;
        }
    }
}

TEST(ReverbEffect, MixZeroIsDryAndNanSettingsStayFinite) {
    const Buffer input = noise(600);
    EXPECT_TRUE(bit_identical(run(input, Effect{Effect::Reverb{0.5f, 0.7f, 0.0f, 0.01f}}), input));
    // NaN room, decay and mix count as 0; NaN predelay as none.
    const Buffer with_nan = run(input, Effect{Effect::Reverb{nan, nan, nan, nan}});
    EXPECT_TRUE(bit_identical(with_nan, input));
    EXPECT_EQ(run(input, Effect{Effect::Reverb{nan, 0.5f, 1.0f, nan}}),
              run(input, Effect{Effect::Reverb{0.0f, 0.5f, 1.0f, 0.0f}}));
    // Out-of-range settings are held to 0..1: decay 10 does not blow up.
    const Buffer loud = run(input, Effect{Effect::Reverb{5.0f, 10.0f, 3.0f, 0.0f}});
    // With decay held to 1 the feedback factor is 0.5. Taken as written, 10 would make it 5 and
    // each pass would grow.
    EXPECT_EQ(loud, run(input, Effect{Effect::Reverb{1.0f, 1.0f, 1.0f, 0.0f}}));
}

TEST(ReverbEffect, InfinitePredelayReadsOnlySilenceWithASmallLine) {
    const Buffer input = noise(64);
    for (const float predelay : {inf, 1e30f, 1e12f}) {
        testkit::allocations::reset_largest();
        const Buffer out = run(input, Effect{Effect::Reverb{0.5f, 0.5f, 0.5f, predelay}});
        // The longest line of the largest room is 1613 floats, or 6452 bytes, so 16384 leaves room
        // for the ordinary lines but not for one sized by the requested predelay.
        EXPECT_LE(testkit::allocations::largest(), 16384u) << predelay;
        for (std::size_t i = 0; i < input.size(); ++i) {
            EXPECT_EQ(out[i], input[i] * 0.5f) << predelay << " at " << i;
        }
    }
}

TEST(FilterEffects, FirstSamplesOfAStep) {
    // The pole is exp(-0.1425), about 0.867. The first lowpass sample of a unit step is thus about
    // 0.133 and the first highpass sample about 0.867; the two add up to the input.
    const double a = std::exp(-2.0 * 3.14159265358979323846 * 1000.0 / 44100.0);
    const Buffer step = constant(4, 1.0f, -1.0f);
    const Buffer low = run(step, "lowpass 1000");
    const Buffer high = run(step, "highpass 1000");
    for (std::size_t n = 0; n < 4; ++n) {
        // Lowpass: 1 - a^(n+1); highpass: a^(n+1).
        EXPECT_NEAR(low[2 * n], 1.0 - std::pow(a, n + 1), 1e-6) << n;
        EXPECT_NEAR(low[2 * n + 1], -(1.0 - std::pow(a, n + 1)), 1e-6) << n;
        EXPECT_NEAR(high[2 * n], std::pow(a, n + 1), 1e-6) << n;
        EXPECT_NEAR(high[2 * n + 1], -std::pow(a, n + 1), 1e-6) << n;
    }
}

TEST(FilterEffects, CutoffsAtOrBelowZeroAndNan) {
    const Buffer input = noise(100);
    // Cutoff 0: the pole is 1; the lowpass holds 0 and the highpass passes everything.
    for (const float cutoff : {0.0f, -500.0f, nan}) {
        // Zero is expected exactly, because the input weight 1 - a is 0. A cutoff of -500 used as
        // it stands would give a pole of about 1.07, and the filter state would grow, so it has to
        // be held at 0.
        EXPECT_EQ(run(input, Effect{Effect::Lowpass{cutoff}}), Buffer(input.size(), 0.0f)) << cutoff;
        const Buffer high = run(input, Effect{Effect::Highpass{cutoff}});
        for (std::size_t i = 0; i < input.size(); ++i) {
            EXPECT_NEAR(high[i], input[i], 1e-5f) << cutoff << " at " << i;
        }
    }
    // An infinite cutoff passes the lowpass and silences the highpass.
    const Buffer passed = run(input, Effect{Effect::Lowpass{inf}});
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_NEAR(passed[i], input[i], 1e-6f) << i;
    }
    // An infinite cutoff makes the pole 0, so the lowpass follows the input exactly and nothing is
    // left for the highpass.
    EXPECT_EQ(run(input, Effect{Effect::Highpass{inf}}), Buffer(input.size(), 0.0f));
}

TEST(FilterEffects, ParameterDrivenCutoffs) {
    const Buffer input = noise(300);
    const ParamMap other{{"tension", 1.0f}};
    const ParamMap full{{"energy", 1.0f}};
    const ParamMap half{{"energy", 0.5f}};
    const ParamMap beyond{{"energy", 2.0f}};
    struct Case {
        const ParamMap *params;
        float lowpass_cutoff;
        float highpass_cutoff;
    };
    // The cutoff is the first value plus the parameter times the distance to the second: at 0.5
    // the lowpass gets 8000 - 3900 = 4100 and the highpass 100 + 950 = 1050. A missing map or name
    // counts as 0. The parameter is not held to 0..1, so 2 gives 8000 - 15600 = -7600, which the
    // filter then treats like 0.
    const std::vector<Case> cases{
        {nullptr, 8000.0f, 100.0f}, {&other, 8000.0f, 100.0f},    {&full, 200.0f, 2000.0f},
        {&half, 4100.0f, 1050.0f},  {&beyond, -7600.0f, 3900.0f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(input, "lowpass param energy 8000 200", c.params),
                  run(input, Effect{Effect::Lowpass{c.lowpass_cutoff}}))
            << c.lowpass_cutoff;
        EXPECT_EQ(run(input, "highpass param energy 100 2000", c.params),
                  run(input, Effect{Effect::Highpass{c.highpass_cutoff}}))
            << c.highpass_cutoff;
    }
}

TEST(TremoloEffect, GainAtKnownFrames) {
    // 5 Hz: a quarter period is 2205 frames.
    const Buffer out = run(constant(6616, 1.0f, 2.0f), "tremolo 5 0.5");
    struct Case {
        std::size_t frame;
        float gain;
    };
    // At depth 0.5 the gain is 0.75 + 0.25 times the sine, so it swings between 0.5 and 1. The
    // buffer has 6616 frames so that frame 6615, three quarters of the period, is its last.
    for (const Case c : {Case{0, 0.75f}, Case{2205, 1.0f}, Case{4410, 0.75f}, Case{6615, 0.5f}}) {
        EXPECT_NEAR(out[2 * c.frame], c.gain, 1e-5f) << c.frame;
        // The right input is twice the left. Doubling a float is exact, so this can demand
        // equality and proves that both channels of a frame get the same gain.
        EXPECT_EQ(out[2 * c.frame + 1], 2.0f * out[2 * c.frame]) << c.frame;
    }
    // Depth above 1 counts as 1: silence at the trough.
    const Buffer deep = run(constant(6616, 1.0f, 1.0f), "tremolo 5 3");
    EXPECT_NEAR(deep[2 * 6615], 0.0f, 1e-5f);
    EXPECT_NEAR(deep[2 * 2205], 1.0f, 1e-6f);
    // Depth 0 (and NaN, held at 0) leaves the signal as it is.
    const Buffer input = noise(100);
    EXPECT_EQ(run(input, "tremolo 5 0"), input);
    EXPECT_EQ(run(input, Effect{Effect::Tremolo{5.0f, nan}}), input);
}

// Every effect with per-channel state: processing both channels together equals processing each alone.
TEST(EffectChannels, LeftAndRightNeverMix) {
    const Buffer input = noise(3000, 7);
    Buffer left_only = input;
    Buffer right_only = input;
    // Index i is a left sample and i + 1 a right one, so each copy keeps one channel and silences
    // the other.
    for (std::size_t i = 0; i < input.size(); i += 2) {
        left_only[i + 1] = 0.0f;
        right_only[i] = 0.0f;
    }
    // The parameter filter runs without a map here, so it uses its first cutoff, 500.
    for (const auto *written :
         {"lowpass 900", "highpass 900", "lowpass param p 500 5000", "echo 0.01 0.7 0.5", "tremolo 3 0.8",
          "bitcrusher 4", "eq 6 -3 200 4000", "reverb 0.6 0.8 0.5 0.02", "reverb 1 1 1 0"}) {
        const Buffer both = run(input, written);
        const Buffer left = run(left_only, written);
        const Buffer right = run(right_only, written);
        EXPECT_EQ(channel_of(both, 0), channel_of(left, 0)) << written;
        EXPECT_EQ(channel_of(both, 1), channel_of(right, 1)) << written;
        EXPECT_EQ(channel_of(left, 1), Buffer(3000, 0.0f)) << written;
        EXPECT_EQ(channel_of(right, 0), Buffer(3000, 0.0f)) << written;
    }
    // The compressor shares its gain but never moves signal across: a silent channel stays silent.
    const Buffer compressed = run(left_only, "compressor 0.2 8");
    EXPECT_EQ(channel_of(compressed, 1), Buffer(3000, 0.0f));
}

TEST(EffectChain, RunsInOrderAndFromSilenceEachTime) {
    const Buffer input = noise(500);
    const std::vector<Effect> chain{effect_of("lowpass 2000"), effect_of("echo 0.002 0.5 0.5"),
                                    effect_of("bitcrusher 6")};
    Buffer chained = input;
    fx::apply_effects(chained, chain, rate, nullptr);
    // Each nested run starts with fresh state, so equality shows that the chain is just its
    // effects applied one after the other.
    EXPECT_EQ(chained, run(run(run(input, chain[0]), chain[1]), chain[2]));
    // Nothing carries over: the same chain over the same buffer gives the same result again.
    Buffer again = input;
    fx::apply_effects(again, chain, rate, nullptr);
    EXPECT_EQ(again, chained);
    // Unresolved effects do nothing.
    EXPECT_EQ(run(input, Effect{Effect::DelaySync{1, 0.5, 0.5}}), input);
    // Both kinds need outside knowledge, a tempo or the document's presets. apply_layer_effects
    // turns them into echoes and reverbs beforehand; here they are passed on unresolved.
    EXPECT_EQ(run(input, Effect{Effect::NamedReverb{"hall"}}), input);
}

TEST(EffectChain, TrailingHalfFrameAndEmptyBuffers) {
    for (const auto *written : {"lowpass 900", "highpass 900", "echo 0 0.5 0.5", "tremolo 3 0.8",
                                "bitcrusher 1", "compressor 0.1 4", "eq 6 -3", "reverb 0.5 0.5 0.5 0.01"}) {
        Buffer odd = noise(10);
        // Makes 21 samples: ten frames and a left sample without its right partner.
        odd.push_back(0.3f);
        const Buffer out = run(odd, written);
        EXPECT_EQ(out.back(), 0.3f) << written;
        // The leftover sample must not influence the full frames either, so the rest has to equal
        // a run without it.
        EXPECT_EQ(Buffer(out.begin(), out.end() - 1), run(noise(10), written)) << written;
        EXPECT_EQ(run(Buffer{}, written), Buffer{}) << written;
        EXPECT_EQ(run(Buffer{0.25f}, written), Buffer{0.25f}) << written;
    }
}

// Extreme and NaN settings on every kind: no crash, small lines, and finite output wherever the settings
// are clamped.
TEST(EffectChain, ExtremeSettingsStayBoundedAndFinite) {
    const std::vector<float> extremes{nan, inf, -inf, 1e30f, -1e30f, 0.0f, -0.0f, 1e-30f};
    const Buffer input = noise(128, 3);
    for (const float v : extremes) {
        // Many rows put the same extreme into several settings at once, others keep the rest
        // ordinary, so that a clamp on one setting cannot hide a missing one on another.
        const std::vector<Effect> finite_kinds{
            Effect{Effect::Lowpass{v}},
            Effect{Effect::Highpass{v}},
            Effect{Effect::Echo{v, v, v}},
            Effect{Effect::Echo{v, 0.5f, 0.5f}},
            Effect{Effect::Compressor{v, v, v, v}},
            Effect{Effect::Compressor{0.1f, 4.0f, v, v}},
            Effect{Effect::Reverb{v, v, v, v}},
            Effect{Effect::Tremolo{0.5f, v}},
            // A rate, gains or frequencies without a finite value hold the signal instead of making NaN.
            Effect{Effect::Tremolo{v, v}},
            Effect{Effect::Tremolo{v, 0.5f}},
            Effect{Effect::Eq{v, v, v, v}},
            Effect{Effect::Eq{v, 0.0f, 300.0f, 3000.0f}},
            Effect{Effect::Eq{3.0f, -3.0f, v, 3000.0f}},
        };
        for (const auto &effect : finite_kinds) {
            testkit::allocations::reset_largest();
            const Buffer out = run(input, effect);
            EXPECT_LE(testkit::allocations::largest(), 16384u) << tf::write_effect(effect);
            for (const float sample : out) {
                // Stops at the first bad sample instead of reporting hundreds from the same
                // buffer.
                ASSERT_TRUE(std::isfinite(sample)) << tf::write_effect(effect);
            }
        }
        // Settings the chain passes through as IEEE arithmetic: bounded, never a crash.
        for (const auto &effect : {Effect{Effect::LowpassParam{v, v, "p"}}}) {
            testkit::allocations::reset_largest();
            // Both cutoffs and the parameter are extreme here. Infinity minus infinity makes the
            // computed cutoff NaN, so just the size and the memory use are checked, not the
            // samples.
            const ParamMap params{{"p", v}};
            EXPECT_EQ(run(input, effect, &params).size(), input.size());
            EXPECT_LE(testkit::allocations::largest(), 16384u) << tf::write_effect(effect);
        }
    }
}

TEST(EffectPreparation, DelaySyncBecomesEchoInSeconds) {
    const auto sections = tunesmith::track::multisong::TrackSections{};
    const tunesmith::track::player::DocumentBank bank(sections);
    // At 120 beats per minute a beat lasts 60 / 120 = 0.5 s. One beat becomes an echo of 0.5 s,
    // and the -1 beats of the first effect are held at 0.
    const tunesmith::song::Tempo steady{120.0f, 1.0f, 1.0f};
    const std::vector<Effect> written{effect_of("delay_sync -1 0.3 0.3"), effect_of("delay_sync 1 0.4 0.2"),
                                      effect_of("lowpass 500")};
    // Delays in beats are replaced, while feedback, mix and the order of effects are kept. The
    // lowpass needs no resolving and comes through unchanged.
    const auto ready = fx::apply_layer_effects(written, steady, bank);
    ASSERT_TRUE(ready) << tunesmith::track::player::to_string(ready.error());
    EXPECT_EQ(*ready, (std::vector<Effect>{Effect{Effect::Echo{0.0f, 0.3f, 0.3f}},
                                           Effect{Effect::Echo{0.5f, 0.4f, 0.2f}}, written[2]}));
    // The zero-beat echo repeats after one frame.
    EXPECT_EQ(taps(run(impulse(3), (*ready)[0])), (Taps{{0, 1.0f - 0.3f}, {1, 0.3f}, {2, 0.3f * 0.3f}}));
    // Under a ramp, the seconds the beats take from the song's start.
    const tunesmith::song::Tempo ramp{60.0f, 2.0f, 4.0f};
    const auto ramped = fx::apply_layer_effects(std::span(&written[1], 1), ramp, bank);
    ASSERT_TRUE(ramped);
    const auto *echo = std::get_if<Effect::Echo>(&(*ramped)[0].kind);
    ASSERT_NE(echo, nullptr);
    // The speed factor rises linearly over four beats from 1 to 2, so at beat b a beat takes 1 /
    // (1 + b / 4) s. Summed over the first beat that is 4 ln 1.25, about 0.893 s, less than the 1
    // s of a steady 60.
    EXPECT_NEAR(echo->delay, 4.0 * std::log1p(0.25), 1e-6);
    EXPECT_LT(echo->delay, 1.0f);
}

TEST(EffectPreparation, NamedReverbFromTheDocumentsPresets) {
    auto document = tunesmith::track::multisong::parse_track_document(
        "# Reverb\n## room\nroom_size 0.2\n## hall\nroom_size 0.8\ndecay 0.6\nmix 0.3\npredelay 0.02\n"
        "## hall\nroom_size 0.1\n");
    ASSERT_TRUE(document) << sectdoc::to_string(document.error());
    const tunesmith::track::player::DocumentBank bank(document->sections);
    const tunesmith::song::Tempo tempo{};
    const std::vector<Effect> written{effect_of("echo 0.1 0.2 0.3"), effect_of("reverb hall")};
    const auto ready = fx::apply_layer_effects(written, tempo, bank);
    ASSERT_TRUE(ready) << tunesmith::track::player::to_string(ready.error());
    // The document defines "hall" twice, and the values expected here are those of the first
    // definition. The echo before it is passed on as it was.
    EXPECT_EQ(*ready, (std::vector<Effect>{written[0], Effect{Effect::Reverb{0.8f, 0.6f, 0.3f, 0.02f}}}));

    // The preset is spelled "Hall", so looking up "hall" must fail: names are compared with case.
    auto other = tunesmith::track::multisong::parse_track_document("# Reverb\n## Hall\nmix 1\n");
    ASSERT_TRUE(other);
    const tunesmith::track::player::DocumentBank without(other->sections);
    const auto failed = fx::apply_layer_effects(written, tempo, without);
    // One unresolved effect makes the whole call fail, although the echo in front of it was fine.
    ASSERT_FALSE(failed);
    EXPECT_EQ(tunesmith::track::player::to_string(failed.error()), "unknown reverb 'hall'");
    EXPECT_EQ(failed.error(), (tunesmith::track::player::PlayerError{
                                  tunesmith::track::player::PlayerError::UnknownReverb{"hall"}}));
}

TEST(SoftClip, KneeAndCeiling) {
    // Given as bits to pin the exact value. 0.8 in single precision lies slightly above 0.8, so 1
    // minus it is one float step below the float nearest to 0.2.
    const float knee = std::bit_cast<float>(0x3E4CCCCCu);
    struct Case {
        float x;
        float expected;
        float tolerance;
    };
    // Up to 0.8 the value passes through untouched, hence tolerance 0. Above it the excess is bent
    // by tanh: 1.0 gives 0.8 + 0.2 × tanh(1), about 0.9523. Infinity gives tanh = 1 and so exactly
    // 1.
    const std::vector<Case> cases{
        {0.8f, 0.8f, 0.0f},  {-0.8f, -0.8f, 0.0f},      {0.5f, 0.5f, 0.0f},    {-0.25f, -0.25f, 0.0f},
        {0.0f, 0.0f, 0.0f},  {1.0f, 0.9523188f, 1e-6f}, {-3.0f, -1.0f, 1e-6f}, {inf, 1.0f, 0.0f},
        {-inf, -1.0f, 0.0f}, {1e30f, 1.0f, 0.0f},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(soft_clip(c.x), c.expected, c.tolerance) << c.x;
    }
    // The knee width is 1 - 0.8 in single precision, not 0.2.
    EXPECT_EQ(soft_clip(1.0f), 0.8f + knee * std::tanh((1.0f - 0.8f) / knee));
    // The curve is odd: a negative input is clipped by its magnitude and gets its sign back.
    EXPECT_EQ(soft_clip(-1.5f), -(0.8f + knee * std::tanh((1.5f - 0.8f) / knee)));
    EXPECT_TRUE(std::isnan(soft_clip(nan)));
    EXPECT_TRUE(std::isnan(soft_clip(-nan)));
    // Comparing with == could not tell -0 from 0, so the sign bit is read instead.
    EXPECT_TRUE(std::signbit(soft_clip(-0.0f)));
}

TEST(SoftClip, SweepStaysWithinOneAndRisesMonotonically) {
    float previous = soft_clip(-20.0f);
    for (int i = -200000; i <= 200000; ++i) {
        // Computed from the integer counter so that rounding errors do not add up over the 400001
        // steps from -20 to 20.
        const float x = static_cast<float>(i) * 1e-4f;
        const float y = soft_clip(x);
        ASSERT_LE(y, 1.0f) << x;
        ASSERT_GE(y, -1.0f) << x;
        // Equality has to be allowed: far from zero tanh rounds to 1 and neighbouring inputs give
        // the same output.
        ASSERT_GE(y, previous) << x;
        // The clipper may lower a level but not raise it, also right at the knee where the two
        // pieces of the curve meet.
        ASSERT_LE(std::fabs(y), std::fabs(x)) << x;
        if (std::fabs(x) > 0.8f) {
            // The knee width is the single-precision 1 - 0.8.
            const float knee = std::bit_cast<float>(0x3E4CCCCCu);
            ASSERT_EQ(y, std::copysign(0.8f + knee * std::tanh((std::fabs(x) - 0.8f) / knee), x)) << x;
        }
        previous = y;
    }
}

} // namespace
