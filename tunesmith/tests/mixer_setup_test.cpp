/*
 * Checks how a song's layers and their sample buffers are paired up into mixer layers, starting
 * gains and a table of slots. The tests pass layers as pointers, in song order, with one optional
 * buffer per position, and inspect what build_mixer_from returns. Loop skips go in as beats and
 * start frames as frames, but loop starts and positions come back in samples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/player/mixer_setup.hpp>

namespace {

namespace tp = tunesmith::track::player;
using tunesmith::song::note::Layer;
using tunesmith::song::note::VolumeBinding;
using Buffers = std::vector<std::optional<std::vector<float>>>;

// 120 beats per minute: one beat is 22050 frames.
const tunesmith::song::Tempo tempo{120.0f, 1.0f, 16.0f};

// Two samples per frame, so frames(6) has 12 samples.
std::vector<float> frames(std::size_t count) {
    return std::vector<float>(count * 2, 0.25f);
}

// A slot maps a song layer to its mixer layer, or to nothing if its buffer is missing or empty.
// Song layer 3 becomes mixer layer 1, recognisable by its 12 samples, and the gains skip the same
// layers: 0.1, 0.4, 0.5.
TEST(MixerSetup, SkippedAndEmptyBuffersGetNoMixerLayer) {
    std::vector<Layer> layers(5);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i].volume = 0.1f * static_cast<float>(i + 1);
    }
    // These pointers refer to elements of layers, which must not grow while they are in use.
    const std::vector<const Layer *> song = {&layers[0], &layers[1], &layers[2], &layers[3], &layers[4]};
    Buffers buffers;
    buffers.emplace_back(frames(4));
    buffers.emplace_back(std::vector<float>{});
    buffers.emplace_back(std::nullopt);
    buffers.emplace_back(frames(6));
    buffers.emplace_back(frames(2));
    const auto setup = tp::build_mixer_from(song, std::move(buffers), {}, tempo, 0, {});
    EXPECT_EQ(setup.slots, (std::vector<std::optional<std::size_t>>{0, std::nullopt, std::nullopt, 1, 2}));
    ASSERT_EQ(setup.layers.size(), 3u);
    EXPECT_EQ(setup.layers[1].samples.size(), 12u);
    EXPECT_EQ(setup.gains, (std::vector<float>{0.1f, 0.4f, 0.5f}));
}

TEST(MixerSetup, StopsAtTheShorterList) {
    std::vector<Layer> layers(3);
    const std::vector<const Layer *> song = {&layers[0], &layers[1], &layers[2]};
    Buffers two;
    two.emplace_back(frames(1));
    two.emplace_back(frames(1));
    EXPECT_EQ(tp::build_mixer_from(song, std::move(two), {}, tempo, 0, {}).slots.size(), 2u);
    Buffers four(4, frames(1));
    const auto setup = tp::build_mixer_from(song, std::move(four), {}, tempo, 0, {});
    EXPECT_EQ(setup.slots.size(), 3u);
    EXPECT_EQ(setup.layers.size(), 3u);
}

// A skip of 1 beat is 22050 frames, or sample 44100; a negative skip is raised to 0. Frame 4 *
// 22050 + 10 is 20 samples past the end, so the layer starts 20 samples into its loop.
TEST(MixerSetup, LoopStartComesFromTheLoopSkip) {
    struct Case {
        std::optional<float> loop_length;
        float loop_skip;
        std::uint64_t start_frame;
        std::optional<std::size_t> loop_start;
        std::size_t position;
    };
    const std::size_t length = 4 * 22050 * 2;
    const Case cases[] = {
        {4.0f, 1.0f, 0, 44100, 0},
        {4.0f, -2.0f, 0, 0, 0},
        {4.0f, 0.5f, 100, 22050, 200},
        // Started past its end it wraps into the loop.
        {4.0f, 1.0f, 4 * 22050 + 10, 44100, 44100 + 20},
        // Without a loop length the skip plays no part: the layer plays once.
        {std::nullopt, 1.0f, 10, std::nullopt, 20},
        {std::nullopt, 1.0f, 5 * 22050, std::nullopt, length},
    };
    for (const Case &c : cases) {
        Layer layer;
        layer.loop_length = c.loop_length;
        layer.loop_skip = c.loop_skip;
        const std::vector<const Layer *> song = {&layer};
        Buffers buffers;
        buffers.emplace_back(std::vector<float>(length));
        const auto setup = tp::build_mixer_from(song, std::move(buffers), {}, tempo, c.start_frame, {});
        ASSERT_EQ(setup.layers.size(), 1u);
        EXPECT_EQ(setup.layers[0].loop_start, c.loop_start) << c.loop_skip << " " << c.start_frame;
        EXPECT_EQ(setup.layers[0].position, c.position) << c.loop_skip << " " << c.start_frame;
    }
}

// A binding replaces the layer's own volume of 0.7 with parameter times scale: 0.3 * 2 = 0.6. A
// missing parameter falls back to its declared value, 0.1 * 2 = 0.2, and then to 0. A negative
// product is raised to 0.
TEST(MixerSetup, InitialGainFromVolumeOrBinding) {
    struct Case {
        std::optional<VolumeBinding> binding;
        tp::song_player::ParamMap params;
        tp::song_player::ParamMap declared;
        float gain;
    };
    const Case cases[] = {
        {std::nullopt, {{"level", 0.5f}}, {}, 0.7f},
        {VolumeBinding{"level", 2.0f}, {{"level", 0.3f}}, {{"level", 0.1f}}, 0.6f},
        {VolumeBinding{"level", 2.0f}, {}, {{"level", 0.1f}}, 0.2f},
        {VolumeBinding{"level", 2.0f}, {{"other", 1.0f}}, {}, 0.0f},
        {VolumeBinding{"level", 2.0f}, {{"level", -1.0f}}, {}, 0.0f},
    };
    for (const Case &c : cases) {
        Layer layer;
        layer.volume = 0.7f;
        layer.volume_binding = c.binding;
        const std::vector<const Layer *> song = {&layer};
        Buffers buffers;
        buffers.emplace_back(frames(1));
        // The declared values go in third and the current ones last, the reverse of their order in
        // Case. Both have the same type, so the compiler would not notice a swap.
        const auto setup = tp::build_mixer_from(song, std::move(buffers), c.declared, tempo, 0, c.params);
        ASSERT_EQ(setup.gains.size(), 1u);
        EXPECT_FLOAT_EQ(setup.gains[0], c.gain);
    }
}

} // namespace
