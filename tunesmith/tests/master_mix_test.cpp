/*
 * Drives the stereo mixer sample by sample and compares the output with values worked out
 * beforehand. A test fills layers with recognisable buffers, hands them to rig() and reads the
 * result through pull(), which joins two samples into one frame. Between pulls it can change
 * volumes, read positions and meters through the shared cells, or send stingers and a follower
 * through the channels. Layer positions and loop starts are stored in samples, while start frames,
 * end frames and stinger starts count frames, so a factor of 2 recurs in the expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <tunesmith/track/mixer/master_mix.hpp>

namespace {

namespace mx = tunesmith::track::mixer;
using Seconds = tunesmith::system::Seconds;

// Doubling this start frame to get a sample index would overflow, so it shows that the index
// saturates instead of wrapping round.
constexpr std::uint64_t max_frame = std::numeric_limits<std::uint64_t>::max();

// Equality is exact, float for float, so tests that compare frames need values the mixing
// arithmetic leaves unrounded. A default Frame is silence.
struct Frame {
    float left = 0.0f;
    float right = 0.0f;
    bool operator==(const Frame &) const = default;
};

// A mixer with its shared cells and the senders of both channels.
struct Rig {
    // The mixer holds the same cells, so a test can set volumes and read positions while the mix
    // runs, and still read them after a follower has taken over.
    std::shared_ptr<mx::SharedMix> shared;
    mx::StingerSender stingers;
    mx::FollowerSender followers;
    std::unique_ptr<mx::MasterMix> mix;
};

// start_frame sets only the mixer's clock. The layers arrive with start frames of their own, so a
// caller starting later than 0 has to give both the same number, as Handover does with 10.
Rig rig(std::vector<mx::MixerLayer> layers, std::vector<float> volumes, std::uint64_t start_frame = 0,
        std::optional<std::uint64_t> end_frame = std::nullopt,
        std::optional<mx::LoopSpan> span = std::nullopt) {
    Rig r;
    r.shared = std::make_shared<mx::SharedMix>(volumes, 1.0f);
    auto [stinger_tx, stinger_rx] = tunesmith::sync::channel<mx::PendingStinger>();
    auto [follower_tx, follower_rx] = tunesmith::sync::channel<std::unique_ptr<mx::MasterMix>>();
    r.stingers = stinger_tx;
    r.followers = follower_tx;
    // The loop span and the end frame stand in the opposite order from rig()'s own parameters. The
    // receivers move into the mixer, while the senders stay behind in the Rig.
    r.mix = std::make_unique<mx::MasterMix>(std::move(layers), r.shared, start_frame, span, end_frame,
                                            std::move(stinger_rx), std::move(follower_rx));
    return r;
}

// Calls next() twice, left before right. An empty first sample means the mix has ended; an empty
// second one is reported as a failure, and the test goes on with 0.0 in its place. Ignoring the
// result simply advances the mix by one frame.
std::optional<Frame> pull(mx::MasterMix &mix) {
    const auto left = mix.next();
    if (!left) {
        return std::nullopt;
    }
    const auto right = mix.next();
    EXPECT_TRUE(right.has_value()) << "a frame cut in half";
    return Frame{*left, right.value_or(0.0f)};
}

// Samples whose value tells their index: sample i is i / 1000 (small enough to pass the clipper unchanged).
std::vector<float> ramp(std::size_t samples, float offset = 0.0f) {
    // The length counts samples, not frames: ramp(400) lasts 200 frames.
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = offset + static_cast<float>(i) / 1000.0f;
    }
    return out;
}

// Here the length counts frames, unlike in ramp(): constant(1024, ...) holds 2048 samples.
std::vector<float> constant(std::size_t frames, float left, float right) {
    std::vector<float> out;
    for (std::size_t i = 0; i < frames; ++i) {
        out.push_back(left);
        out.push_back(right);
    }
    return out;
}

// The frame ramp() holds at an even sample position: ramp_frame(220) is {0.220, 0.221}. It uses
// the same expression as ramp(), so both round alike and can be compared exactly.
Frame ramp_frame(std::size_t position, float offset = 0.0f) {
    return {offset + static_cast<float>(position) / 1000.0f,
            offset + static_cast<float>(position + 1) / 1000.0f};
}

// Without a loop a start past the end is cut to the length: 7 frames are 14 samples, cut to 10.
// With one, the excess goes round the loop: frame 260 is sample 520, 120 past the end, which gives
// 100 + 120 = 220; frame 1000 gives 100 + 1600 mod 300 = 200.
TEST(MixerLayer, StartPosition) {
    struct Case {
        std::size_t length;
        std::optional<std::uint64_t> loop_start_frame;
        std::uint64_t start_frame;
        // Counted in samples, unlike the frame number it comes from: 50 becomes 100, and 500
        // becomes 1000, which is cut to 400.
        std::optional<std::size_t> loop_start;
        std::size_t position;
    };
    const Case cases[] = {
        {10, std::nullopt, 0, std::nullopt, 0},
        {10, std::nullopt, 3, std::nullopt, 6},
        {10, std::nullopt, 7, std::nullopt, 10},
        {10, std::nullopt, max_frame, std::nullopt, 10},
        // Started past its end, a looping layer wraps into its loop: 100 + (2 × start - length) mod (length -
        // 100).
        {400, 50, 260, 100, 100 + (520 - 400) % 300},
        {400, 50, 1000, 100, 100 + (2000 - 400) % 300},
        {400, 50, 150, 100, 300},
        {400, 50, max_frame, 100, 100 + (max_frame - 400) % 300},
        // A loop start beyond the buffer is cut to its length; such a layer does not wrap.
        {400, 500, 300, 400, 400},
        {400, 200, 300, 400, 400},
        {0, 0, 5, 0, 0},
    };
    for (const Case &c : cases) {
        const mx::MixerLayer layer(std::vector<float>(c.length), c.loop_start_frame, c.start_frame);
        EXPECT_EQ(layer.loop_start, c.loop_start) << c.length << " " << c.start_frame;
        EXPECT_EQ(layer.position, c.position) << c.length << " " << c.start_frame;
    }
}

// With nothing to play, only an end frame keeps the mix going, and the time up to it is filled
// with silence. Comparing the optional with Frame{} also fails if the mix ends early.
TEST(MasterMix, WithoutLayersEndsAtOnceOrAtItsEndFrame) {
    auto bare = rig({}, {});
    EXPECT_FALSE(bare.mix->next().has_value());

    auto timed = rig({}, {}, 0, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pull(*timed.mix), Frame{}) << i;
    }
    EXPECT_FALSE(timed.mix->next().has_value());
    EXPECT_EQ(timed.shared->position_frames(), 5u);
}

// Frame 260 lies beyond the 200 frames of the buffer, so playback begins at sample 220, runs up to
// the frame at 398 and jumps back to 100, which is loop start frame 50.
TEST(MasterMix, LayerStartedPastItsEndPlaysFromInsideItsLoop) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(ramp(400), 50, 260);
    auto r = rig(std::move(layers), {1.0f});
    EXPECT_EQ(*pull(*r.mix), ramp_frame(220));
    for (std::size_t p = 222; p < 400; p += 2) {
        ASSERT_EQ(*pull(*r.mix), ramp_frame(p)) << p;
    }
    // Past the end it goes on at the loop start, and never ends.
    EXPECT_EQ(*pull(*r.mix), ramp_frame(100));
    EXPECT_EQ(*pull(*r.mix), ramp_frame(102));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(pull(*r.mix).has_value());
    }
}

// Loop start frame 4 is sample 8, the length of the buffer, so the loop is empty. The layer plays
// its 4 frames once and end frame 10 adds 6 silent ones. With the 0.1 offset even sample 0 differs
// from silence.
TEST(MasterMix, LoopStartAtTheLengthPlaysOnceThenSilence) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(ramp(8, 0.1f), 4, 0);
    auto r = rig(std::move(layers), {1.0f}, 0, 10);
    for (std::size_t p = 0; p < 8; p += 2) {
        EXPECT_EQ(*pull(*r.mix), ramp_frame(p, 0.1f));
    }
    EXPECT_FALSE(r.mix->layers[0].has_more());
    for (int i = 4; i < 10; ++i) {
        EXPECT_EQ(pull(*r.mix), Frame{}) << i;
    }
    EXPECT_FALSE(r.mix->next().has_value());
}

// Gains are taken from the volumes when the mixer is built, so a volume set later is approached
// step by step. A frame keeps 0.995 of the distance still to go, which leaves about 0.0067 after
// 1000 frames.
TEST(MasterMix, GainsStartFromTheSharedVolumesAndGlideToThem) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(constant(2000, 0.5f, 0.5f), std::nullopt, 0);
    layers.emplace_back(constant(2000, 0.0f, 0.0f), std::nullopt, 0);
    // One volume for two layers: the second starts at 1.0 and stays there.
    auto r = rig(std::move(layers), {1.0f});
    EXPECT_EQ(r.mix->gains, (std::vector<float>{1.0f, 1.0f}));
    r.shared->set_layer_volume(0, 0.0f);
    Frame last;
    for (int i = 0; i < 1000; ++i) {
        last = *pull(*r.mix);
    }
    // 0.995^1000
    EXPECT_NEAR(r.mix->gains[0], 0.00666, 1e-4);
    EXPECT_NEAR(last.left, 0.5 * 0.00666, 1e-4);
    EXPECT_EQ(r.mix->gains[1], 1.0f);
}

// A stinger's start is a frame on the mixer's own clock, which begins at mix_start, and not a
// delay from the moment of sending. Sent after 5 frames for frame 10, it is heard 5 frames later.
TEST(MasterMix, StingersStartAtTheirFrame) {
    struct Case {
        std::uint64_t mix_start;
        int pulled_before_sending;
        std::uint64_t stinger_start;
        int first_heard; // frames pulled after sending before the stinger's first frame
    };
    const Case cases[] = {
        {0, 0, 10, 10}, // the 11th frame from now
        {0, 5, 10, 5},  // sent later, still on its frame
        {50, 0, 20, 0}, // passed: at once, from its beginning
        {50, 3, 53, 0}, // due now
    };
    for (const Case &c : cases) {
        // The end frame lies 100 frames ahead, so the mix still yields silence during the 20 pulls
        // below, whose results are dereferenced unchecked.
        auto r = rig({}, {}, c.mix_start, c.mix_start + 100);
        for (int i = 0; i < c.pulled_before_sending; ++i) {
            pull(*r.mix);
        }
        // Four interleaved samples make two frames. The values are exact binary fractions, so they
        // can be compared for equality.
        EXPECT_FALSE(r.stingers.send(mx::PendingStinger{{0.25f, 0.125f, 0.375f, -0.25f}, c.stinger_start}));
        std::vector<Frame> heard;
        for (int i = 0; i < 20; ++i) {
            heard.push_back(*pull(*r.mix));
        }
        for (int i = 0; i < 20; ++i) {
            const Frame expected = i == c.first_heard       ? Frame{0.25f, 0.125f}
                                   : i == c.first_heard + 1 ? Frame{0.375f, -0.25f}
                                                            : Frame{};
            EXPECT_EQ(heard[i], expected) << "case starting " << c.stinger_start << ", frame " << i;
        }
        EXPECT_TRUE(r.mix->stingers.empty());
    }
}

// Frame 0 is 0.125 + 0.25 = 0.375 on both sides. In frame 1 the second stinger joins on the left,
// giving 0.125 + 0.25 + 0.125 = 0.5. By frame 2 both are used up and the layer is alone.
TEST(MasterMix, StingersPlayInArrivalOrderOverTheLayers) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(constant(10, 0.125f, 0.125f), std::nullopt, 0);
    auto r = rig(std::move(layers), {1.0f}, 0, 10);
    r.stingers.send(mx::PendingStinger{{0.25f, 0.25f, 0.25f, 0.25f}, 0});
    r.stingers.send(mx::PendingStinger{{0.125f, 0.0f}, 1});
    EXPECT_EQ(*pull(*r.mix), (Frame{0.375f, 0.375f}));
    EXPECT_EQ(*pull(*r.mix), (Frame{0.5f, 0.375f}));
    EXPECT_EQ(*pull(*r.mix), (Frame{0.125f, 0.125f}));
    EXPECT_TRUE(r.mix->stingers.empty());
}

// A full-scale sine at master volume 2.0 would swing to 2.0 without the clipper; the output has to
// stay within 1.0 and still come close to it. The right channel is the left one inverted.
TEST(MasterMix, MasterVolumeIsSoftClipped) {
    std::vector<float> sine;
    for (int i = 0; i < 4410; ++i) {
        const float s = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 441.0 * i / 44100.0));
        sine.push_back(s);
        sine.push_back(-s);
    }
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(std::move(sine), std::nullopt, 0);
    auto r = rig(std::move(layers), {1.0f});
    r.shared->set_master_volume(2.0f);
    float peak = 0.0f;
    // There is no loop and no end frame, so the mix ends with its layer. This loop takes single
    // samples: 8820 of them make the 4410 frames checked below.
    while (auto sample = r.mix->next()) {
        ASSERT_LE(std::fabs(*sample), 1.0f);
        peak = std::fmax(peak, std::fabs(*sample));
    }
    EXPECT_GT(peak, 0.99f);
    EXPECT_EQ(r.shared->position_frames(), 4410u);
}

// The meters keep their default values for 1023 frames; the 1024th publishes them and sets window
// back to 0. The 3000 frames of content outlast that window, and a constant 0.5 gives 0.5 for both
// values in Levels.
TEST(MasterMix, MetersPublishEvery1024Frames) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(constant(3000, 0.5f, 0.5f), std::nullopt, 0);
    layers.emplace_back(constant(3000, 0.25f, -0.25f), std::nullopt, 0);
    auto r = rig(std::move(layers), {1.0f, 0.0f});
    for (int i = 0; i < 1023; ++i) {
        pull(*r.mix);
    }
    EXPECT_EQ(r.shared->layer_levels(0), mx::Levels{});
    pull(*r.mix);
    EXPECT_EQ(r.shared->layer_levels(0), (mx::Levels{0.5f, 0.5f}));
    // Layer meters come before the master: the second layer was silent by its gain from the start.
    EXPECT_EQ(r.shared->layer_levels(1), mx::Levels{});
    EXPECT_EQ(r.shared->master_levels(), (mx::Levels{0.5f, 0.5f}));
    // An index past the last layer reads as default levels.
    EXPECT_EQ(r.shared->layer_levels(5), mx::Levels{});
    EXPECT_EQ(r.mix->window, 0u);
}

// The peak has to come from the other samples, 0.25 in absolute value, for the layer and for the
// master too, since the bad sample passes through the mix.
TEST(MasterMix, NotANumberLeavesThePeakAlone) {
    std::vector<float> samples = constant(1024, 0.25f, -0.25f);
    samples[0] = std::numeric_limits<float>::quiet_NaN();
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(std::move(samples), std::nullopt, 0);
    auto r = rig(std::move(layers), {1.0f});
    for (int i = 0; i < 1024; ++i) {
        pull(*r.mix);
    }
    EXPECT_EQ(r.shared->layer_levels(0).peak, 0.25f);
    EXPECT_EQ(r.shared->master_levels().peak, 0.25f);
}

// 1.5 seconds at 44100 frames per second is frame 66150, or sample 132300. The first layer is long
// enough to hold it; the 400-sample one wraps to 100 + 131900 mod 300 = 300. Its volume of 0
// leaves the first layer alone in the output.
TEST(MasterMix, SeekMovesEveryLayerAndRealignsChannels) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(constant(100000, 0.25f, -0.25f), std::nullopt, 0);
    layers.emplace_back(ramp(400), 50, 0);
    auto r = rig(std::move(layers), {1.0f, 0.0f});
    ASSERT_TRUE(r.mix->next().has_value()); // a left sample; its right one waits
    ASSERT_TRUE(r.mix->try_seek(Seconds(1.5)).has_value());
    EXPECT_EQ(r.mix->frame, 66150u);
    EXPECT_EQ(r.shared->position_frames(), 66150u);
    EXPECT_EQ(r.mix->layers[0].position, 132300u);
    EXPECT_EQ(r.mix->layers[1].position, 100u + (132300u - 400u) % 300u);
    // A left sample again: the seek drops the waiting right one, otherwise the channels would stay
    // swapped from here on.
    EXPECT_EQ(r.mix->next(), 0.25f);
    EXPECT_EQ(r.mix->next(), -0.25f);
}

// Part frames are cut off, so 0.999 of a frame is frame 0. Negative and not-a-number times give 0
// and huge ones the maximum; a plain cast of such values to an integer is undefined in C++.
TEST(MasterMix, FrameOfTimeSaturates) {
    EXPECT_EQ(mx::frame_of_time(Seconds(1.5)), 66150u);
    EXPECT_EQ(mx::frame_of_time(Seconds(-2.0)), 0u);
    EXPECT_EQ(mx::frame_of_time(Seconds(std::numeric_limits<double>::quiet_NaN())), 0u);
    EXPECT_EQ(mx::frame_of_time(Seconds(1e300)), max_frame);
    EXPECT_EQ(mx::frame_of_time(Seconds(1.0 / 44100.0 * 0.999)), 0u);
}

// The end of the span is exclusive: frame 5 is followed by frame 2. End frame 6 does not stop the
// mix, and the buffer's frames 6 to 9 are not heard.
TEST(MasterMix, WholeMixLoopNeverEnds) {
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(ramp(20), std::nullopt, 0);
    auto r = rig(std::move(layers), {1.0f}, 0, 6, mx::LoopSpan{2, 6});
    const std::size_t expected[] = {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3};
    for (std::size_t frame : expected) {
        EXPECT_EQ(*pull(*r.mix), ramp_frame(frame * 2)) << frame;
    }
    // Its layers' content is long gone after the loop would have ended them; the loop keeps going.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(pull(*r.mix).has_value());
    }
}

// Two songs: the first ends at frame 60, the follower starts at its frame 10.
struct Handover {
    Rig first;
    std::shared_ptr<mx::SharedMix> second_shared;
    mx::StingerSender second_stingers;
    mx::FollowerSender second_followers;
    std::unique_ptr<mx::MasterMix> second;

    // The buffers tell the songs apart: the first runs from 0 to 0.119, while the second is first
    // heard at sample 20, which is -0.48. The first mix is told to expect a follower, so it waits
    // past its end frame instead of ending.
    Handover() {
        std::vector<mx::MixerLayer> a;
        a.emplace_back(ramp(120), std::nullopt, 0);
        first = rig(std::move(a), {1.0f}, 0, 60);
        first.shared->set_expects_follower(true);
        std::vector<mx::MixerLayer> b;
        b.emplace_back(ramp(200, -0.5f), std::nullopt, 10);
        auto other = rig(std::move(b), {1.0f}, 10, 90);
        second_shared = other.shared;
        second_stingers = other.stingers;
        second_followers = other.followers;
        second = std::move(other.mix);
    }
};

// All pulls go through the first mixer, which carries on as the second one inside next(). The 61st
// frame heard is therefore the follower's frame 10.
TEST(MasterMix, FollowerTakesOverAtTheEndFrameWithoutLosingAFrame) {
    Handover h;
    EXPECT_FALSE(h.first.followers.send(std::move(h.second)));
    std::vector<Frame> heard;
    for (int i = 0; i < 80; ++i) {
        heard.push_back(*pull(*h.first.mix));
    }
    for (std::size_t f = 0; f < 60; ++f) {
        EXPECT_EQ(heard[f], ramp_frame(f * 2)) << f;
    }
    for (std::size_t f = 60; f < 80; ++f) {
        EXPECT_EQ(heard[f], ramp_frame((f - 60 + 10) * 2, -0.5f)) << f;
    }
    // The first song's position stops at its end frame, while the second counts 20 frames on from
    // its start at 10.
    EXPECT_EQ(h.first.shared->position_frames(), 60u);
    EXPECT_EQ(h.second_shared->position_frames(), 30u);
    // The old mixer's stinger channel went with it.
    EXPECT_FALSE(h.first.stingers.connected());
    EXPECT_TRUE(h.second_stingers.connected());
}

// The first song's clock runs on while it waits, 60 + 30 = 90 frames. The follower loses nothing
// by coming late and still begins at its own frame 10.
TEST(MasterMix, ExpectedFollowerIsAwaitedInSilence) {
    Handover h;
    for (std::size_t f = 0; f < 60; ++f) {
        pull(*h.first.mix);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(pull(*h.first.mix), Frame{}) << i;
    }
    EXPECT_EQ(h.first.shared->position_frames(), 90u);
    h.first.followers.send(std::move(h.second));
    EXPECT_EQ(*pull(*h.first.mix), ramp_frame(20, -0.5f));
}

// The later of the two ends decides: content of 100 frames plays on past end frame 60, and content
// of 60 is filled up with silence to end frame 100.
TEST(MasterMix, WithoutAFollowerTheMixEndsWhenItsContentAndEndFrameAreDone) {
    struct Case {
        std::size_t content_frames;
        std::optional<std::uint64_t> end_frame;
        int frames;
    };
    const Case cases[] = {{100, 60, 100}, {60, 100, 100}, {60, std::nullopt, 60}, {0, std::nullopt, 0}};
    for (const Case &c : cases) {
        std::vector<mx::MixerLayer> layers;
        layers.emplace_back(ramp(c.content_frames * 2), std::nullopt, 0);
        auto r = rig(std::move(layers), {1.0f}, 0, c.end_frame);
        int frames = 0;
        // The cap keeps a mix that fails to end from hanging the test.
        while (pull(*r.mix) && frames < 1000) {
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.content_frames;
    }
}

// The flag is read while the mix runs: 500 frames go far past end frame 60, and once it is cleared
// the next call ends the mix.
TEST(MasterMix, ExpectingAFollowerTheMixNeverEnds) {
    Handover h;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(pull(*h.first.mix).has_value());
    }
    h.first.shared->set_expects_follower(false);
    EXPECT_FALSE(h.first.mix->next().has_value());
}

// Reading a volume out of range gives 1.0, and writing one is ignored without adding a layer.
// Volumes above 1.0 are kept as they are.
TEST(SharedMix, AccessorsOutOfRange) {
    const float volumes[] = {0.5f, 2.0f};
    mx::SharedMix shared(volumes, 0.75f);
    EXPECT_EQ(shared.layer_volume(1), 2.0f);
    EXPECT_EQ(shared.layer_volume(2), 1.0f);
    shared.set_layer_volume(2, 0.0f);
    EXPECT_EQ(shared.layer_count(), 2u);
    shared.set_layer_volume(0, 0.25f);
    EXPECT_EQ(shared.layer_volume(0), 0.25f);
    EXPECT_EQ(shared.layer_levels(7), mx::Levels{});
    EXPECT_EQ(shared.master_volume.load(), 0.75f);
    EXPECT_FALSE(shared.expects_follower.load());
    shared.position_frame.store(66150);
    EXPECT_DOUBLE_EQ(shared.position().count(), 1.5);
}

} // namespace
