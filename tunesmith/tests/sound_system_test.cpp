#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <testkit/paths.hpp>

#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/mixer/master_mix.hpp>

namespace {

namespace sys = tunesmith::system;
namespace mx = tunesmith::track::mixer;

// Sets an environment variable while it lives; SDL reads its audio variables each time its audio starts.
class Variable {
public:
    Variable(const char *name, const std::string &value) : name_(name) {
        if (const char *old = std::getenv(name)) {
            previous_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~Variable() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char *name_;
    std::optional<std::string> previous_;
};

struct AudioDriver : Variable {
    explicit AudioDriver(const char *name) : Variable("SDL_AUDIODRIVER", name) {}
};

struct Song {
    std::shared_ptr<mx::SharedMix> shared;
    std::unique_ptr<mx::MasterMix> mix;
};

Song song_of_frames(std::size_t frames) {
    Song song;
    const float volumes[] = {1.0f};
    song.shared = std::make_shared<mx::SharedMix>(volumes, 1.0f);
    std::vector<mx::MixerLayer> layers;
    layers.emplace_back(std::vector<float>(frames * 2, 0.25f), std::nullopt, 0);
    song.mix = std::make_unique<mx::MasterMix>(std::move(layers), song.shared, 0, std::nullopt, std::nullopt,
                                               mx::StingerReceiver{}, mx::FollowerReceiver{});
    return song;
}

// Waits (bounded) for the output thread to get somewhere.
template <class Done> bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SoundSystem, DummyDeviceOpensPlaysAndStops) {
    AudioDriver driver("dummy");
    auto system = sys::SoundSystem::try_new();
    ASSERT_TRUE(system.has_value()) << to_string(system.error());
    ASSERT_TRUE(system->has_backend());
    const sys::StreamConfig &config = system->backend()->config();
    EXPECT_GT(config.device.rate, 0u);
    EXPECT_GT(config.device.channels, 0u);
    EXPECT_TRUE(config.device.format.supported());
    ASSERT_TRUE(config.buffer_frames.has_value());
    EXPECT_DOUBLE_EQ(system->output_latency().count(),
                     static_cast<double>(*config.buffer_frames) / config.device.rate);

    auto sink = system->create_sink();
    ASSERT_TRUE(sink.has_value());
    Song song = song_of_frames(4410);
    sink->append(std::move(song.mix));
    EXPECT_EQ(sink->len(), 1u);
    // The output thread pulls the mix to its end, and the sink runs empty.
    EXPECT_TRUE(eventually([&] { return sink->empty(); }));
    EXPECT_EQ(song.shared->position_frames(), 4410u);

    system->set_ambient_volume(0.5f);
    system->stop_ambient();
    sink->stop();
}

TEST(SoundSystem, SeekReachesThePlayingMix) {
    AudioDriver driver("dummy");
    sys::SoundSystem system;
    ASSERT_TRUE(system.has_backend());
    auto sink = system.create_sink();
    ASSERT_TRUE(sink.has_value());
    Song song = song_of_frames(44100 * 20);
    sink->append(std::move(song.mix));
    ASSERT_TRUE(eventually([&] { return song.shared->position_frames() > 0; }));
    ASSERT_TRUE(sink->try_seek(sys::Seconds(10.0)).has_value());
    EXPECT_GE(song.shared->position_frames(), 441000u);
    sink->pause();
    EXPECT_TRUE(sink->is_paused());
    // Dropping the system with the sink still playing stops it; the sink then reports nothing queued.
    system = sys::SoundSystem::try_new().value_or(sys::SoundSystem::silent());
    EXPECT_TRUE(sink->empty());
    EXPECT_TRUE(sink->try_seek(sys::Seconds(1.0)).has_value());
}

// SDL's disk driver writes what the device is given to a file: the mix arrives whole and unchanged.
TEST(SoundSystem, DeviceReceivesTheMixUnchanged) {
    const auto path = testkit::scratch_dir("sound_system_disk") / "out.f32";
    AudioDriver driver("disk");
    const Variable file("SDL_DISKAUDIOFILE", path.string());
    {
        auto system = sys::SoundSystem::try_new();
        ASSERT_TRUE(system.has_value()) << to_string(system.error());
        const sys::DeviceFormat &device = system->backend()->config().device;
        if (device != sys::DeviceFormat{}) {
            GTEST_SKIP() << "the disk device chose its own format";
        }
        auto sink = system->create_sink();
        Song song = song_of_frames(2205);
        sink->append(std::move(song.mix));
        ASSERT_TRUE(eventually([&] { return sink->empty(); }));
        EXPECT_EQ(song.shared->position_frames(), 2205u);
        // SDL writes each buffer right after its callback, so closing the device (below) keeps the buffer
        // that holds the mix's end; the pause only lets a few silent buffers follow it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char *>(&sample), sizeof sample)) {
        samples.push_back(sample);
    }
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) {
        ++first;
    }
    ASSERT_LT(first, samples.size()) << "nothing but silence reached the device";
    EXPECT_EQ(first % 2, 0u) << "the mix starts on a left sample";
    std::size_t loud = 0;
    while (first + loud < samples.size() && samples[first + loud] == 0.25f) {
        ++loud;
    }
    EXPECT_EQ(loud, 2205u * 2);
    for (std::size_t i = first + loud; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0.0f) << i;
    }
}

TEST(SoundSystem, WithoutADeviceEverythingIsSilent) {
    AudioDriver driver("no-such-driver");
    const auto failed = sys::SoundSystem::try_new();
    ASSERT_FALSE(failed.has_value());
    const std::string text = to_string(failed.error());
    EXPECT_EQ(text.rfind("audio device initialization failed: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("audio device initialization failed: ").size());
    EXPECT_EQ(fmt::format("{}", failed.error()), text);

    sys::SoundSystem system;
    EXPECT_FALSE(system.has_backend());
    EXPECT_FALSE(system.create_sink().has_value());
    EXPECT_EQ(system.output_latency().count(), 0.0);
    system.set_ambient_volume(2.0f);
    system.stop_ambient();
}

TEST(SoundSystem, AHandPulledOutputGivesTheMixOnlyWhenAsked) {
    auto system = sys::SoundSystem::pulled_by_hand();
    ASSERT_TRUE(system.has_backend());
    EXPECT_EQ(system.output_latency().count(), 0.0);
    EXPECT_EQ(system.backend()->config().device.rate, 44100u);
    EXPECT_EQ(system.backend()->config().device.channels, 2u);
    auto sink = system.create_sink();
    ASSERT_TRUE(sink);
    // 0.25 on both channels for 100 frames, pulled in two parts.
    Song quiet = song_of_frames(100);
    sink->append(std::move(quiet.mix));
    std::vector<float> out(2 * 150, -7.0f);
    ASSERT_TRUE(system.pull(std::span(out).first(2 * 50)));
    for (std::size_t i = 0; i < 2 * 50; ++i) {
        ASSERT_EQ(out[i], 0.25f) << i;
    }
    // Nothing moves between pulls: the next pull goes on from frame 50.
    ASSERT_TRUE(system.pull(std::span(out).subspan(2 * 50)));
    for (std::size_t i = 2 * 50; i < out.size(); ++i) {
        ASSERT_EQ(out[i], i < 2 * 100 ? 0.25f : 0.0f) << i;
    }
    // A device's own thread pulls it; a silent system has nothing to pull.
    auto silent = sys::SoundSystem::silent();
    EXPECT_FALSE(silent.pull(out));
    AudioDriver driver("dummy");
    auto dummy = sys::SoundSystem::try_new();
    ASSERT_TRUE(dummy.has_value());
    out.assign(4, -7.0f);
    EXPECT_FALSE(dummy->pull(out));
    EXPECT_EQ(out, std::vector<float>(4, -7.0f));
}

// A sine of amplitude `amplitude` at `hz`, mono, for `frames` frames.
class Tone final : public sys::Source {
public:
    Tone(float amplitude, float hz, std::size_t frames) : amplitude_(amplitude), hz_(hz), frames_(frames) {}
    std::optional<float> next() override {
        if (at_ >= frames_) {
            return std::nullopt;
        }
        const double phase = 2.0 * std::numbers::pi * hz_ * static_cast<double>(at_++) / 44100.0;
        return amplitude_ * static_cast<float>(std::sin(phase));
    }
    std::uint16_t channels() const override { return 1; }
    std::uint32_t sample_rate() const override { return 44100; }

private:
    float amplitude_;
    float hz_;
    std::size_t frames_;
    std::size_t at_ = 0;
};

// Two quiet tones for two seconds (their sum peaks near 0.7) and, from 0.25 s to 0.5 s, four loud ones on
// top (the sum peaks past 4): the loud moment stays inside full scale without a flat top, and the quiet sum
// passes unchanged before it and again half a second after it.
TEST(SoundSystem, TheOutputKeepsALoudSumInsideFullScaleAndAQuietOneUnchanged) {
    constexpr std::size_t second = 44100;
    auto system = sys::SoundSystem::pulled_by_hand();
    const sys::DeviceMixer &mixer = system.backend()->mixer();
    for (const float hz : {440.0f, 554.0f}) {
        mixer.add(std::make_unique<Tone>(0.35f, hz, 2 * second));
    }
    for (const float hz : {330.0f, 415.0f, 523.0f, 659.0f}) {
        mixer.add(sys::delayed(std::make_unique<Tone>(0.9f, hz, second / 4), second / 4));
    }
    std::vector<float> out(2 * 2 * second);
    ASSERT_TRUE(system.pull(out));

    Tone low(0.35f, 440.0f, 2 * second);
    Tone high(0.35f, 554.0f, 2 * second);
    std::vector<float> quiet;
    for (std::size_t k = 0; k < 2 * second; ++k) {
        quiet.push_back(0.0f + *low.next() + *high.next());
    }
    const auto unchanged = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (out[2 * k] != quiet[k] || out[2 * k + 1] != quiet[k]) {
                return testing::AssertionFailure()
                       << "frame " << k << ": " << out[2 * k] << " for " << quiet[k];
            }
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(unchanged(0, second / 4));
    float peak = 0.0f;
    std::size_t flat = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        peak = std::fmax(peak, std::fabs(out[i]));
        if (i >= 2 && std::fabs(out[i]) > 0.9f && out[i] == out[i - 2]) {
            ++flat;
        }
    }
    EXPECT_LT(peak, 0.99f);
    EXPECT_GT(peak, 0.9f);
    EXPECT_EQ(flat, 0u) << "neighbouring samples of one channel at the same level above 0.9";
    EXPECT_TRUE(unchanged(second, 2 * second));
}

} // namespace
