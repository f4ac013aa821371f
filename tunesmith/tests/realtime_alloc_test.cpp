// The output thread's work must not allocate once it is running.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/track/mixer/master_mix.hpp>

#include <testkit/allocations.hpp>

namespace {

// The allocations of the current thread since the window was made.
class AllocationWindow {
public:
    // Takes the counter's value as a baseline, so allocations made during setup drop out of the
    // difference that count() returns.
    AllocationWindow() : start_(testkit::allocations::count()) {}
    std::size_t count() const { return testkit::allocations::count() - start_; }

private:
    std::size_t start_;
};

} // namespace

namespace {

namespace mx = tunesmith::track::mixer;
namespace sys = tunesmith::system;

// Keeps the far ends of the mix within the test's reach: the stinger sender and the shared state
// stay usable after mix has been moved into a sink.
struct Song {
    std::shared_ptr<mx::SharedMix> shared;
    mx::StingerSender stingers;
    std::unique_ptr<mx::MasterMix> mix;
};

Song looping_song() {
    std::vector<mx::MixerLayer> layers;
    std::vector<float> volumes;
    // The buffers run from 2000 to 3400 samples in steps of 200, so the layers reach their ends at
    // different times instead of wrapping together.
    for (int i = 0; i < 8; ++i) {
        layers.emplace_back(std::vector<float>(2000 + 200 * i, 0.05f), 100, 0);
        volumes.push_back(0.5f);
    }
    Song song;
    song.shared = std::make_shared<mx::SharedMix>(volumes, 1.0f);
    auto [tx, rx] = tunesmith::sync::channel<mx::PendingStinger>();
    song.stingers = tx;
    song.mix = std::make_unique<mx::MasterMix>(std::move(layers), song.shared, 0, std::nullopt, std::nullopt,
                                               std::move(rx), mx::FollowerReceiver{});
    return song;
}

TEST(Realtime, MasterMixDoesNotAllocateInTheSteadyState) {
    Song song = looping_song();
    // Building and sending the sample vectors allocates, so it has to happen before the window
    // opens. The warm-up calls after it are also left out of the count.
    song.stingers.send(mx::PendingStinger{std::vector<float>(20000, 0.1f), 0});
    song.stingers.send(mx::PendingStinger{std::vector<float>(20000, 0.1f), 3000});
    for (int i = 0; i < 200; ++i) {
        song.mix->next();
    }
    AllocationWindow window;
    // With the longest layer at 3400 samples and the stingers at 20000 each, 40000 calls cover
    // many loops and the end of both stingers.
    for (int i = 0; i < 40000; ++i) {
        ASSERT_TRUE(song.mix->next().has_value());
    }
    // Layers looped, stingers started and ended, meters were published.
    EXPECT_EQ(window.count(), 0u);
    EXPECT_TRUE(song.mix->stingers.empty());
    EXPECT_GT(song.shared->master_levels().peak, 0.0f);
}

TEST(Realtime, OutputPathDoesNotAllocateInTheSteadyState) {
    Song song = looping_song();
    sys::DeviceMixer mixer;
    sys::Sink sink(mixer);
    sink.set_speed(1.5f);
    sink.append(std::move(song.mix));
    sys::OutputConverter converter(mixer, {48000, 2, {16, false, true, false}});
    // 512 frames of 2 channels at 2 bytes per 16-bit sample, 2048 bytes in all.
    std::vector<std::uint8_t> buffer(512 * 2 * 2);
    // The first fill is left outside the window, so only repeated fills have to be free of
    // allocations.
    converter.fill(buffer);
    AllocationWindow window;
    for (int i = 0; i < 40; ++i) {
        converter.fill(buffer);
    }
    EXPECT_EQ(window.count(), 0u);
}

} // namespace
