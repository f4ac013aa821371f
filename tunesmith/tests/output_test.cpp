/*
 * Follows audio from sources through sinks and the mixer to device bytes, without a device. Test
 * sources with predictable samples go into a DeviceMixer, directly or queued in a Sink, and the
 * tests pull frames and compare them with the values worked out for each position. Pulling drives
 * everything: it advances the sources, lets a sink pick up changed settings and drops what has
 * ended. Later tests pull from a second thread, wrap sources in adapters, and put an
 * OutputConverter behind the mixer to check sample formats, channel layouts and rates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/voice.hpp>
#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/system/source.hpp>

namespace {

namespace sys = tunesmith::system;
using sys::Frame;

// Frame i is (i / 1000, -i / 1000) in stereo, i / 1000 in mono; optionally seekable to a frame.
class Ramp final : public sys::Source {
public:
    Ramp(std::size_t frames, std::uint16_t channels = 2, std::uint32_t rate = 44100, bool seekable = false)
        : frames_(frames), channels_(channels), rate_(rate), seekable_(seekable) {}

    // Samples come interleaved, so the position counts single values: in stereo, sample 5 is frame
    // 2, right channel, and yields -0.002. In mono the remainder is 0 throughout, so no value is
    // negated.
    std::optional<float> next() override {
        if (sample_ >= frames_ * channels_) {
            return std::nullopt;
        }
        const std::size_t frame = sample_ / channels_;
        const bool right = sample_ % channels_ == 1;
        ++sample_;
        const float value = static_cast<float>(frame) / 1000.0f;
        return right ? -value : value;
    }
    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return rate_; }
    std::expected<void, sys::SeekError> try_seek(sys::Seconds time) override {
        if (!seekable_) {
            return std::unexpected(sys::SeekError::NotSupported);
        }
        // The time is cut to a whole frame before multiplying by the channels; otherwise a seek
        // could land on a right sample and swap the channels.
        sample_ = static_cast<std::size_t>(time.count() * rate_) * channels_;
        return {};
    }

private:
    std::size_t frames_;
    std::uint16_t channels_;
    std::uint32_t rate_;
    bool seekable_;
    std::size_t sample_ = 0;
};

Frame ramp(std::size_t i, float gain = 1.0f) {
    const float value = static_cast<float>(i) / 1000.0f;
    return {value * gain, -value * gain};
}

std::vector<Frame> pull(sys::DeviceMixer &mixer, std::size_t frames) {
    std::vector<Frame> out;
    for (std::size_t i = 0; i < frames; ++i) {
        out.push_back(mixer.next_frame());
    }
    return out;
}

TEST(DeviceMixer, SumsSourcesAndDropsEndedOnes) {
    sys::DeviceMixer mixer;
    EXPECT_EQ(mixer.next_frame(), Frame{});
    mixer.add(std::make_unique<Ramp>(3));
    mixer.add(std::make_unique<Ramp>(5, 1));
    // A null source is ignored and not counted as playing.
    mixer.add(nullptr);
    const auto frames = pull(mixer, 6);
    EXPECT_EQ(mixer.playing(), 0u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The stereo ramp's right channel is negative and the mono source is positive on both, so
        // the left side doubles and the right side cancels to 0.
        EXPECT_EQ(frames[i], (Frame{2.0f * i / 1000.0f, 0.0f})) << i;
    }
    // The mono source alone, doubled onto both channels.
    EXPECT_EQ(frames[3], (Frame{0.003f, 0.003f}));
    EXPECT_EQ(frames[4], (Frame{0.004f, 0.004f}));
    EXPECT_EQ(frames[5], Frame{});
}

TEST(DeviceMixer, ConvertsOtherRates) {
    sys::DeviceMixer mixer;
    mixer.add(std::make_unique<Ramp>(4, 2, 22050));
    const auto frames = pull(mixer, 9);
    // Half the rate: every source frame, and the midpoint after it.
    const float expected[] = {0.0f, 0.0005f, 0.001f, 0.0015f, 0.002f, 0.0025f, 0.003f};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(frames[i].left, expected[i]) << i;
    }
    // Four frames at half the rate fill about eight output frames, so by the ninth the source has
    // ended and been dropped.
    EXPECT_EQ(mixer.playing(), 0u);
    EXPECT_EQ(frames[8], Frame{});
}

TEST(DeviceMixer, FillsInterleavedStereo) {
    sys::DeviceMixer mixer;
    mixer.add(std::make_unique<Ramp>(2));
    // Five floats hold two stereo frames and one left over, which mix must leave at 9.
    std::vector<float> out(5, 9.0f);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<float>{0.0f, -0.0f, 0.001f, -0.001f, 9.0f}));
}

TEST(Sink, PlaysItsQueueInOrderWithoutGaps) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    EXPECT_TRUE(sink.empty());
    sink.append(std::make_unique<Ramp>(3));
    sink.append(std::make_unique<Ramp>(2));
    EXPECT_EQ(sink.len(), 2u);
    const auto frames = pull(mixer, 7);
    // The second source starts on the very next frame after the first one's last, with no silent
    // frame between them.
    const std::size_t expected[] = {0, 1, 2, 0, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i], ramp(expected[i])) << i;
    }
    EXPECT_EQ(frames[5], Frame{});
    EXPECT_TRUE(sink.empty());
    // An empty sink stays on the mixer, ready for the next source, which starts at once.
    EXPECT_EQ(mixer.playing(), 1u);
    sink.append(std::make_unique<Ramp>(2));
    EXPECT_EQ(pull(mixer, 2)[1], ramp(1));
}

TEST(Sink, VolumeTakesEffectAtTheNextControlInterval) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.set_volume(0.5f);
    sink.append(std::make_unique<Ramp>(1000));
    EXPECT_EQ(mixer.next_frame(), ramp(0, 0.5f));
    pull(mixer, 9);
    sink.set_volume(2.0f);
    EXPECT_EQ(sink.volume(), 2.0f);
    // Ten frames are gone, so frames[j] is ramp frame j + 10. The sink reads its settings at frame
    // 0 and then once per control interval: the frame just before the boundary still has volume
    // 0.5, and the frame on it has 2.0, although volume() reports the new value at once.
    const auto frames = pull(mixer, sys::Sink::control_interval);
    EXPECT_EQ(frames[sys::Sink::control_interval - 11], ramp(sys::Sink::control_interval - 1, 0.5f));
    EXPECT_EQ(frames[sys::Sink::control_interval - 10], ramp(sys::Sink::control_interval, 2.0f));
}

TEST(Sink, PauseHoldsThePlaceAndSpeedStepsThroughTheSource) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.append(std::make_unique<Ramp>(10000));
    sink.pause();
    EXPECT_TRUE(sink.is_paused());
    // Pulling exactly one interval puts the next pull on a boundary, so the play and speed
    // settings below take effect from its first frame.
    EXPECT_EQ(pull(mixer, sys::Sink::control_interval).back(), Frame{});
    sink.play();
    sink.set_speed(2.0f);
    const auto frames = pull(mixer, sys::Sink::control_interval);
    // Nothing was consumed while paused; at double speed every other frame is heard.
    EXPECT_EQ(frames[0], ramp(0));
    EXPECT_EQ(frames[1], ramp(2));
    EXPECT_EQ(frames[100], ramp(200));
    sink.set_speed(-1.0f);
    // A negative speed does not play backwards: it gives silence and keeps the source in the
    // queue.
    EXPECT_EQ(pull(mixer, sys::Sink::control_interval).back(), Frame{});
    EXPECT_EQ(sink.len(), 1u);
}

TEST(Sink, SpeedChangesNeitherLoseNorRepeatFrames) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.set_speed(0.5f);
    sink.append(std::make_unique<Ramp>(10000));
    const auto slow = pull(mixer, sys::Sink::control_interval);
    EXPECT_EQ(slow[0], ramp(0));
    EXPECT_FLOAT_EQ(slow[1].left, 0.0005f);
    EXPECT_EQ(slow[2], ramp(1));
    // At half speed the odd output frames are midpoints between two source frames, so the step to
    // the last one is half a source frame, 0.0005.
    EXPECT_EQ(slow.back().left, slow[sys::Sink::control_interval - 2].left + 0.0005f);
    sink.set_speed(1.0f);
    // 220 frames at half speed went through source frame 109 and half way to 110.
    const auto normal = pull(mixer, 10);
    for (std::size_t i = 0; i < normal.size(); ++i) {
        EXPECT_EQ(normal[i], ramp(110 + i)) << i;
    }
}

TEST(Sink, StopSilencesAtOnceAndDropsTheSink) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.append(std::make_unique<Ramp>(10000));
    pull(mixer, 5);
    sink.stop();
    EXPECT_TRUE(sink.is_stopped());
    EXPECT_TRUE(sink.empty());
    // Unlike volume and speed, stop does not wait for the control interval: only 5 frames have
    // been pulled, and the next is already silent.
    EXPECT_EQ(mixer.next_frame(), Frame{});
    EXPECT_EQ(mixer.playing(), 0u);
    // A stopped sink cannot be started again; what is appended afterwards is discarded.
    sink.append(std::make_unique<Ramp>(10));
    EXPECT_TRUE(sink.empty());
    EXPECT_EQ(mixer.next_frame(), Frame{});
}

TEST(Sink, DroppingASinkStopsIt) {
    sys::DeviceMixer mixer;
    {
        sys::Sink sink(mixer);
        sink.append(std::make_unique<Ramp>(10000));
        pull(mixer, 3);
        EXPECT_EQ(mixer.playing(), 1u);
        // Moving hands over the playing queue without a break, so the next frame is still 3.
        // Leaving the scope then ends playback through the new owner.
        sys::Sink moved = std::move(sink);
        EXPECT_EQ(pull(mixer, 1)[0], ramp(3));
    }
    EXPECT_EQ(mixer.next_frame(), Frame{});
    EXPECT_EQ(mixer.playing(), 0u);
}

// Pulls the mixer on its own thread, as the output does.
class OutputThread {
public:
    explicit OutputThread(sys::DeviceMixer &mixer)
        : thread_([this, &mixer] {
              while (!done_.load()) {
                  const Frame frame = mixer.next_frame();
                  last_.store(frame.left);
              }
          }) {}
    // The flag has to be set before joining, or the loop would not end. The join is needed because
    // destroying a running std::thread terminates the program, and the loop uses a mixer it does
    // not own.
    ~OutputThread() {
        done_.store(true);
        thread_.join();
    }
    float last() const { return last_.load(); }

private:
    std::atomic<bool> done_{false};
    std::atomic<float> last_{0.0f};
    // Declared last because members are initialised in this order: the new thread reads done_ and
    // writes last_ as soon as it starts.
    std::thread thread_;
};

TEST(Sink, SeekIsAnsweredByTheOutputThread) {
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    // With nothing queued a seek succeeds at once, even though no thread is pulling the mixer yet.
    EXPECT_TRUE(sink.try_seek(sys::Seconds(1.0)).has_value());
    OutputThread output(mixer);
    // Long enough to hold the target: 1000 s * 44100 = frame 44100000 of 100000000.
    sink.append(std::make_unique<Ramp>(100000000, 2, 44100, true));
    ASSERT_TRUE(sink.try_seek(sys::Seconds(1000.0)).has_value());
    // The ramp goes on from frame 44100000: its values are above 44100.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The thread publishes a frame only after pulling it, so the new position may show up a little
    // later. The deadline keeps a lost seek from hanging the test.
    while (output.last() < 44100.0f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(output.last(), 44100.0f);

    sys::Sink fixed(mixer);
    fixed.append(std::make_unique<Ramp>(100000000));
    const auto refused = fixed.try_seek(sys::Seconds(1.0));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), sys::SeekError::NotSupported);
    EXPECT_EQ(to_string(refused.error()), "the source does not support seeking");
}

TEST(Source, DelayedStartsAfterSilenceAndKeepsItsLength) {
    struct Timed final : sys::Source {
        int left = 2;
        std::optional<float> next() override {
            return left-- > 0 ? std::optional<float>(0.5f) : std::nullopt;
        }
        std::uint16_t channels() const override { return 1; }
        std::uint32_t sample_rate() const override { return 44100; }
        std::optional<sys::Seconds> total_duration() const override { return sys::Seconds(2.0 / 44100.0); }
    };
    auto source = sys::delayed(std::make_unique<Timed>(), 3);
    // The delay counts towards the length: 3 silent frames plus 2 played ones.
    EXPECT_DOUBLE_EQ(source->total_duration()->count(), 5.0 / 44100.0);
    std::vector<float> samples;
    while (auto s = source->next()) {
        samples.push_back(*s);
    }
    EXPECT_EQ(samples, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f, 0.5f}));
}

TEST(Source, SynthVoiceIsAMonoSourceOnBothChannels) {
    using namespace std::chrono_literals;
    tunesmith::song::sound::Sound sound;
    sound.harmonics.push_back(tunesmith::song::sound::Harmonic{"sine", 1.0f, 1.0f, 0.0f});
    const auto table = *tunesmith::song::standard_waveform("sine", 256);
    // Builds two identical voices: one is read directly as the reference while the other goes
    // through the adapter and the mixer, so their samples must match exactly.
    auto voice = [&] { return tunesmith::synth::Voice(sound, 441.0f, 10ms).with_tables({table}); };
    auto reference = voice();
    auto source = sys::source_of(voice());
    EXPECT_EQ(source->channels(), 1u);
    EXPECT_EQ(source->sample_rate(), 44100u);
    ASSERT_TRUE(source->total_duration().has_value());
    sys::DeviceMixer mixer;
    mixer.add(std::move(source));
    std::size_t count = 0;
    while (auto sample = reference.next()) {
        const Frame frame = mixer.next_frame();
        ASSERT_EQ(frame, (Frame{*sample, *sample})) << count;
        ++count;
    }
    // 10 ms at 44100 Hz is 441 samples. The lower bound keeps the loop from passing on a voice
    // that ended at once.
    EXPECT_GE(count, 441u);
    EXPECT_EQ(mixer.next_frame(), Frame{});
    EXPECT_EQ(mixer.playing(), 0u);
}

struct FormatCase {
    sys::SampleFormat format;
    std::vector<std::uint8_t> bytes; // the frame (0.5, -2.0) in stereo
};

TEST(OutputConverter, EncodesEveryFormat) {
    // -2.0 is out of range and is clamped to -1.0 first. Integers are scaled by their largest
    // value and rounded: in signed 16 bits 0.5 * 32767 = 16383.5 becomes 0x4000 and -1.0 becomes
    // -32767, or 0x8001. Unsigned formats add half the range, giving 0xC000 and 0x0001.
    const FormatCase cases[] = {
        {{32, true, true, false}, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF}},
        {{32, true, true, true}, {0x3F, 0x00, 0x00, 0x00, 0xBF, 0x80, 0x00, 0x00}},
        {{16, false, true, false}, {0x00, 0x40, 0x01, 0x80}},
        {{16, false, true, true}, {0x40, 0x00, 0x80, 0x01}},
        {{16, false, false, false}, {0x00, 0xC0, 0x01, 0x00}},
        {{8, false, true, false}, {0x40, 0x81}},
        {{8, false, false, false}, {0xC0, 0x01}},
        {{32, false, true, false}, {0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x80}},
    };
    for (const FormatCase &c : cases) {
        ASSERT_TRUE(c.format.supported());
        sys::DeviceMixer mixer;
        std::vector<float> frame = {0.5f, -2.0f};
        struct One final : sys::Source {
            std::vector<float> samples;
            std::size_t at = 0;
            std::optional<float> next() override {
                return at < samples.size() ? std::optional<float>(samples[at++]) : std::nullopt;
            }
            std::uint16_t channels() const override { return 2; }
            std::uint32_t sample_rate() const override { return 44100; }
        };
        auto one = std::make_unique<One>();
        one->samples = frame;
        mixer.add(std::move(one));
        sys::OutputConverter converter(mixer, {44100, 2, c.format});
        // Room for two frames and one spare byte. The filler 0xEE makes a byte that the converter
        // skipped stand out from a zero it wrote.
        std::vector<std::uint8_t> out(c.bytes.size() * 2 + 1, 0xEE);
        converter.fill(out);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + c.bytes.size()), c.bytes)
            << int(c.format.bits) << c.format.is_float << c.format.is_signed << c.format.big_endian;
        EXPECT_EQ(out.back(), 0u) << "a trailing part of a frame is zeroed";
    }
    // A width and a kind are checked together: 24-bit integers are refused, and so is 16-bit
    // float, although 16-bit integers are accepted.
    EXPECT_FALSE((sys::SampleFormat{24, false, true, false}.supported()));
    EXPECT_FALSE((sys::SampleFormat{16, true, true, false}.supported()));
}

std::vector<float> converted(sys::DeviceFormat format, std::size_t frames) {
    sys::DeviceMixer mixer;
    mixer.add(std::make_unique<Ramp>(1000));
    sys::OutputConverter converter(mixer, format);
    std::vector<float> out(frames * format.channels);
    // The converter writes bytes straight into the floats, so this helper suits only formats whose
    // samples are 32-bit floats in the machine's own byte order, as the callers' empty sample
    // format must be.
    converter.fill(std::span(reinterpret_cast<std::uint8_t *>(out.data()), out.size() * sizeof(float)));
    return out;
}

TEST(OutputConverter, MapsChannelsAndRates) {
    // Mono combines both channels, and the ramp's left and right cancel out. With four channels
    // the first two carry the stereo signal and the others stay silent.
    EXPECT_EQ(converted({44100, 1, {}}, 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(converted({44100, 4, {}}, 2),
              (std::vector<float>{0.0f, -0.0f, 0.0f, 0.0f, 0.001f, -0.001f, 0.0f, 0.0f}));
    // 22050 Hz takes every other mixer frame; 88200 Hz adds the midpoints.
    const auto half = converted({22050, 2, {}}, 3);
    EXPECT_FLOAT_EQ(half[2], 0.002f);
    EXPECT_FLOAT_EQ(half[4], 0.004f);
    // 48000 Hz: 0.91875 mixer frames per device frame.
    const auto finer = converted({48000, 2, {}}, 200);
    for (std::size_t k = 0; k < 200; ++k) {
        // Checks the left channel of each frame: device frame 100 falls on mixer position 91.875,
        // so it reads 0.091875. An error that builds up from step to step would show by frame 199.
        EXPECT_NEAR(finer[k * 2], k * 0.91875 / 1000.0, 1e-6) << k;
    }
    const auto twice = converted({88200, 2, {}}, 4);
    EXPECT_FLOAT_EQ(twice[2], 0.0005f);
    EXPECT_FLOAT_EQ(twice[4], 0.001f);
    // Index 7 is the right channel of device frame 3, which sits at mixer position 1.5, so both
    // channels are interpolated.
    EXPECT_FLOAT_EQ(twice[7], -0.0015f);
}

} // namespace
