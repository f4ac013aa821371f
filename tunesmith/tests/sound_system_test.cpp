#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/mixer/master_mix.hpp>

namespace {

namespace sys = tunesmith::system;
namespace mx = tunesmith::track::mixer;

// Names SDL's audio driver while it lives; SDL reads the variable each time its audio starts.
class AudioDriver {
public:
    explicit AudioDriver(const char *name) {
        if (const char *old = std::getenv("SDL_AUDIODRIVER")) {
            previous_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous_) {
            setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> previous_;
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

} // namespace
