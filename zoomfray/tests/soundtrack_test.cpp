// The soundtrack of a clip from its recorded cues alone (the music is in soundtrack_music_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <tunesmith/synth/note_voices.hpp>

#include <zoomfray/audio/offline.hpp>
#include <zoomfray/audio/sfx.hpp>

namespace {

namespace offline = zoomfray::audio::offline;
using offline::StampedCue;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::Played;

constexpr std::size_t rate = 44100;
// A note is heard for at most 2 s.
constexpr std::size_t heard = 88200;

StampedCue at(float time, CueKind kind, std::uint8_t variant = 0, float scale = 1.0f) {
    return {time, Played{scale, Cue{kind, variant}}};
}

std::vector<float> render(const std::vector<StampedCue> &cues, std::size_t frames) {
    auto samples = offline::soundtrack(cues, std::nullopt, frames);
    EXPECT_TRUE(samples) << samples.error();
    return samples ? *samples : std::vector<float>{};
}

// The first frame with a sample that is not exactly 0, or `frames` for none.
std::size_t first_sound(const std::vector<float> &samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f) {
            return i / 2;
        }
    }
    return samples.size() / 2;
}

// One past the last frame with a sample that is not exactly 0.
std::size_t end_of_sound(const std::vector<float> &samples) {
    for (std::size_t i = samples.size(); i > 0; --i) {
        if (samples[i - 1] != 0.0f) {
            return (i - 1) / 2 + 1;
        }
    }
    return 0;
}

TEST(Soundtrack, ToBytesIsLittleEndianInOrder) {
    const std::vector<float> samples{1.0f, 0.5f, -2.0f, -0.0f, 0.0f};
    EXPECT_EQ(offline::to_bytes(samples),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00,
                                         0x00, 0xC0, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(offline::to_bytes({}).empty());
}

TEST(Soundtrack, HasTwoSamplesPerFrameAndNoneForAnEmptyClip) {
    EXPECT_TRUE(render({at(0.0f, CueKind::Go)}, 0).empty());
    EXPECT_TRUE(render({}, 0).empty());
    const auto silent = render({}, 1000);
    EXPECT_EQ(silent, std::vector<float>(2000, 0.0f));
    const auto one = render({at(0.0f, CueKind::Go)}, 4410 * 3);
    EXPECT_EQ(one.size(), 4410u * 6);
}

TEST(Soundtrack, BothChannelsCarryTheCue) {
    const auto samples = render({at(0.25f, CueKind::Confirm)}, rate);
    for (std::size_t k = 0; k < rate; ++k) {
        ASSERT_EQ(samples[2 * k], samples[2 * k + 1]) << k;
    }
    EXPECT_GT(end_of_sound(samples), first_sound(samples));
}

// The start frame is ⌊(time + start) × 44100⌋ in 32-bit floats, so a note placed at `time` sounds like
// the same note placed at 0.5 s (frame 22050 exactly), moved by the difference of their start frames.
TEST(Soundtrack, CuesStartAtTheirFrameInSinglePrecision) {
    const std::size_t frames = 4 * rate;
    const auto reference = render({at(0.5f, CueKind::Countdown)}, frames);
    const std::size_t onset = first_sound(reference);
    ASSERT_GE(onset, 22050u);
    ASSERT_LT(onset, 22050u + 441u);
    struct Case {
        float time;
        std::size_t start;
    };
    // 17/60 s is 12494.9998 frames in double precision and 39/60 s is 28664.998: single precision rounds
    // the first up and keeps the second down.
    const std::vector<Case> cases{
        {17.0f / 60.0f, 12495}, {39.0f / 60.0f, 28664}, {0.25f, 11025}, {1.0f, 44100}};
    for (const auto &c : cases) {
        const auto samples = render({at(c.time, CueKind::Countdown)}, frames);
        EXPECT_EQ(first_sound(samples), c.start + (onset - 22050)) << c.time;
        bool same = true;
        for (std::size_t j = 0; j < heard; ++j) {
            same = same && samples[2 * (c.start + j)] == reference[2 * (22050 + j)];
        }
        EXPECT_TRUE(same) << c.time;
    }
}

TEST(Soundtrack, TimesBeforeTheClipStartAtFrameZeroAndTimesAfterItAddNothing) {
    const std::size_t frames = rate;
    const auto at_zero = render({at(0.0f, CueKind::Go)}, frames);
    ASSERT_GT(end_of_sound(at_zero), 0u);
    const auto silence = std::vector<float>(2 * frames, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float time;
        bool heard_as_at_zero;
    };
    const std::vector<Case> cases{{-0.3f, true}, {-inf, true},   {nan, true}, {1.0f, false},
                                  {2.5f, false}, {1e30f, false}, {inf, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(render({at(c.time, CueKind::Go)}, frames), c.heard_as_at_zero ? at_zero : silence)
            << c.time;
    }
    // A note that starts just before the end is heard up to the last frame and cut there.
    const auto late = render({at(static_cast<float>(frames - 200) / 44100.0f, CueKind::Tick)}, frames);
    EXPECT_GE(first_sound(late), frames - 200);
    EXPECT_EQ(end_of_sound(late), frames);
}

// Frame 0 is silent (g = 0); the first 0.1 s ramp up, the last 0.4 s ramp down to 1/17640 on the
// last frame; in between every frame is the plain tanh of the sum. The sum is read back from the same
// notes heard unfaded: in a longer clip, or one second later.
TEST(Soundtrack, FadesInAndOutAroundThePlainSoftLimit) {
    const std::size_t frames = 2 * rate;
    const auto unfaded = [](float sample) { return std::atanh(static_cast<double>(sample)); };
    const auto faded = [](double sum, double g) { return std::tanh(sum * g); };

    // Slide is one note that starts at once.
    const auto head = render({at(0.0f, CueKind::Slide)}, frames);
    const auto later = render({at(1.0f, CueKind::Slide)}, frames);
    EXPECT_EQ(head[0], 0.0f);
    EXPECT_EQ(head[1], 0.0f);
    double worst = 0.0;
    for (std::size_t k = 0; k < 4410; ++k) {
        const double expected = faded(unfaded(later[2 * (k + rate)]), static_cast<double>(k) / 4410.0);
        worst = std::max(worst, std::fabs(head[2 * k] - expected));
    }
    EXPECT_LT(worst, 1e-6);
    bool plain = true;
    // Up to where the later note reaches the tail.
    for (std::size_t k = 4410; k + rate < frames - 17640; ++k) {
        plain = plain && head[2 * k] == later[2 * (k + rate)];
    }
    EXPECT_TRUE(plain);
    EXPECT_NE(head, later);

    // Hurt at 0.3 s before the end: its notes fall in the tail, and in a longer clip they are not faded.
    const float time = static_cast<float>(frames) / 44100.0f - 0.3f;
    const auto tail = render({at(time, CueKind::Hurt)}, frames);
    const auto longer = render({at(time, CueKind::Hurt)}, frames + rate);
    worst = 0.0;
    bool changed = false;
    for (std::size_t k = frames - 17640; k < frames; ++k) {
        const double g = static_cast<double>(frames - k) / 17640.0;
        worst = std::max(worst, std::fabs(tail[2 * k] - faded(unfaded(longer[2 * k]), g)));
        changed = changed || tail[2 * k] != longer[2 * k];
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_TRUE(changed);
    ASSERT_NE(longer[2 * (frames - 1)], 0.0f);
    EXPECT_NEAR(tail[2 * (frames - 1)], faded(unfaded(longer[2 * (frames - 1)]), 1.0 / 17640.0), 1e-9);
    for (std::size_t k = 4410; k < frames - 17640; ++k) {
        ASSERT_EQ(tail[2 * k], longer[2 * k]) << k;
    }
}

// There is no limiter: the same cue twice at one time doubles the sum under the soft limit.
TEST(Soundtrack, TheSameCueTwiceAddsUp) {
    const std::size_t frames = rate;
    for (const auto kind : {CueKind::Hit, CueKind::Checkpoint}) {
        const auto once = render({at(0.2f, kind)}, frames);
        const auto twice = render({at(0.2f, kind), at(0.2f, kind)}, frames);
        double worst = 0.0;
        float louder = 0.0f;
        for (std::size_t i = 0; i < once.size(); ++i) {
            const double expected = std::tanh(2.0 * std::atanh(static_cast<double>(once[i])));
            worst = std::max(worst, std::fabs(twice[i] - expected));
            louder = std::max(louder, std::fabs(twice[i]) - std::fabs(once[i]));
        }
        EXPECT_LT(worst, 2e-6) << static_cast<int>(kind);
        EXPECT_GT(louder, 0.01f) << static_cast<int>(kind);
    }
}

TEST(Soundtrack, ScaleAndOrderOfCues) {
    const std::size_t frames = rate;
    // Scale 0 adds nothing; scale 0.5 is quieter than 1.
    EXPECT_EQ(render({at(0.2f, CueKind::Hit, 0, 0.0f)}, frames), std::vector<float>(2 * frames, 0.0f));
    const auto full = render({at(0.2f, CueKind::Hit)}, frames);
    const auto half = render({at(0.2f, CueKind::Hit, 0, 0.5f)}, frames);
    float peak_full = 0.0f;
    float peak_half = 0.0f;
    for (std::size_t i = 0; i < full.size(); ++i) {
        peak_full = std::max(peak_full, std::fabs(full[i]));
        peak_half = std::max(peak_half, std::fabs(half[i]));
    }
    EXPECT_GT(peak_half, 0.3f * peak_full);
    EXPECT_LT(peak_half, 0.7f * peak_full);
    // The variant picks the recipe.
    EXPECT_NE(render({at(0.2f, CueKind::Jump, 0)}, frames), render({at(0.2f, CueKind::Jump, 1)}, frames));
    EXPECT_EQ(render({at(0.2f, CueKind::Hit, 0)}, frames), render({at(0.2f, CueKind::Hit, 9)}, frames));
}

// Nothing is random: no seed is drawn, so every render of the same cues is the same.
TEST(Soundtrack, SameCuesGiveTheSameSamplesAndDrawNoSeed) {
    std::vector<StampedCue> cues;
    for (int i = 0; i < 120; ++i) {
        cues.push_back(at(static_cast<float>(i) * 0.021f, static_cast<CueKind>(i % 40),
                          static_cast<std::uint8_t>(i % 3), 0.2f + static_cast<float>(i % 5) * 0.2f));
    }
    const auto seed = tunesmith::track::player::voices::ONESHOT_SEED.load();
    const auto first = render(cues, 3 * rate);
    const auto second = render(cues, 3 * rate);
    EXPECT_EQ(tunesmith::track::player::voices::ONESHOT_SEED.load(), seed);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(),
                            [](float x) { return std::isfinite(x) && std::fabs(x) < 1.0f; }));
}

// Every cue alone at 0.5 s in a 4 s clip: finite, silent before its frame, heard at once, and silent
// again 2 s after its last note started.
TEST(Soundtrack, EveryCueIsHeardAtItsTimeAndEndsWithinTwoSeconds) {
    const std::size_t frames = 4 * rate;
    for (int kind = 0; kind < zoomfray::audio::cue_kind_count; ++kind) {
        for (std::uint8_t variant = 0; variant < 5; ++variant) {
            const auto cue = static_cast<CueKind>(kind);
            const auto samples = render({at(0.5f, cue, variant)}, frames);
            ASSERT_EQ(samples.size(), 2 * frames);
            float last_start = 0.0f;
            for (const auto &blip : zoomfray::audio::sfx::recipe(cue, variant)) {
                last_start = std::max(last_start, blip.start);
            }
            const auto silent_from =
                static_cast<std::size_t>(std::floor((0.5f + last_start) * 44100.0f)) + heard;
            double energy = 0.0;
            for (std::size_t k = 22050; k < 22050 + 4410; ++k) {
                energy += static_cast<double>(samples[2 * k]) * samples[2 * k];
            }
            const double rms_db = 10.0 * std::log10(energy / 4410.0);
            EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); }))
                << kind << "/" << int(variant);
            EXPECT_GE(first_sound(samples), 22050u) << kind << "/" << int(variant);
            EXPECT_GT(rms_db, -40.0) << kind << "/" << int(variant);
            EXPECT_LE(end_of_sound(samples), silent_from) << kind << "/" << int(variant);
        }
    }
}

} // namespace
