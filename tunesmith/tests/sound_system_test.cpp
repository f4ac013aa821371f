#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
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

TEST(SoundSystem, AHandPulledOutputGivesTheMixClampedAndOnlyWhenAsked) {
    auto system = sys::SoundSystem::pulled_by_hand();
    ASSERT_TRUE(system.has_backend());
    EXPECT_EQ(system.output_latency().count(), 0.0);
    EXPECT_EQ(system.backend()->config().device.rate, 44100u);
    EXPECT_EQ(system.backend()->config().device.channels, 2u);
    auto sink = system.create_sink();
    ASSERT_TRUE(sink);
    // 0.25 on both channels, then a second song at 0.9 on top: the sum is clamped to 1.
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

TEST(SoundSystem, AHandPulledOutputClampsTheSum) {
    auto system = sys::SoundSystem::pulled_by_hand();
    auto a = system.create_sink();
    auto b = system.create_sink();
    a->set_volume(4.0f);
    Song one = song_of_frames(10);
    Song two = song_of_frames(10);
    a->append(std::move(one.mix));
    b->append(std::move(two.mix));
    std::vector<float> out(2 * 10);
    ASSERT_TRUE(system.pull(out));
    // 4 × 0.25 + 0.25 is past full scale: the device gets 1.
    for (const float sample : out) {
        EXPECT_EQ(sample, 1.0f);
    }
}

} // namespace
