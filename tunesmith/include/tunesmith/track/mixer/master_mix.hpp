#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include <tunesmith/sync/channel.hpp>
#include <tunesmith/system/source.hpp>
#include <tunesmith/track/mixer/mixer_layer.hpp>
#include <tunesmith/track/mixer/shared_mix.hpp>

// A song played from its pre-rendered layers on the audio output thread: smoothed layer gains, meters,
// stingers, master volume and the soft clipper, whole-mix loops and the sample-exact hand-over to the mixer
// of the next song.
namespace tunesmith::track::mixer {

inline constexpr std::uint32_t mix_rate = 44100;
// Frames of one meter window (about 23 ms).
inline constexpr std::uint64_t meter_window = 1024;
// The share of the way to its target a layer gain moves per frame.
inline constexpr float gain_smoothing = 0.005f;

// A stinger on its way to the mixer: interleaved stereo starting at a mix frame.
struct PendingStinger {
    std::vector<float> samples;
    std::uint64_t start_frame = 0;
};

// A stinger inside the mixer: frames still to wait, then its samples from `position` on.
struct ActiveStinger {
    std::vector<float> samples;
    std::uint64_t delay = 0;
    std::size_t position = 0;
};

// Meter sums of one window.
struct Accumulator {
    float peak = 0.0f;
    float sum_squares = 0.0f;
};

// On reaching `to_frame` the whole mix jumps back to `from_frame`.
struct LoopSpan {
    std::uint64_t from_frame = 0;
    std::uint64_t to_frame = 0;
};

class MasterMix;
using FollowerSender = sync::Sender<std::unique_ptr<MasterMix>>;
using FollowerReceiver = sync::Receiver<std::unique_ptr<MasterMix>>;
using StingerSender = sync::Sender<PendingStinger>;
using StingerReceiver = sync::Receiver<PendingStinger>;

// Stereo at 44100 frames per second, endless unless it runs out of content without an expected follower.
// `next` allocates nothing in the steady state and takes no lock.
class MasterMix final : public system::Source {
public:
    MasterMix(std::vector<MixerLayer> layers, std::shared_ptr<SharedMix> shared, std::uint64_t start_frame,
              std::optional<LoopSpan> loop_span, std::optional<std::uint64_t> end_frame,
              StingerReceiver stingers_rx, FollowerReceiver follower_rx);

    // Left, then right, alternately; none once the mix has ended.
    std::optional<float> next() override;
    std::uint16_t channels() const override { return 2; }
    std::uint32_t sample_rate() const override { return mix_rate; }
    // Moves every layer to the frame of `time`; stingers, meters, gains and the loop stay. Never fails.
    std::expected<void, system::SeekError> try_seek(system::Seconds time) override;

    std::optional<LoopSpan> loop_span;
    std::optional<std::uint64_t> end_frame;
    StingerReceiver stingers_rx;
    FollowerReceiver follower_rx;
    std::vector<MixerLayer> layers;
    std::vector<float> gains;
    std::vector<Accumulator> meters;
    std::vector<ActiveStinger> stingers;
    std::optional<float> pending_right;
    std::shared_ptr<SharedMix> shared;
    std::uint64_t frame = 0;
    std::uint64_t window = 0;
    Accumulator master_meter;

private:
    // The whole-mix loop, the hand-over and the end; false when the mix has ended.
    bool advance_song();
    void take_stingers();
    void publish_meters();
};

// The frame of a time: seconds × 44100 truncated; negative and NaN give 0, too large the last frame.
std::uint64_t frame_of_time(system::Seconds time);

} // namespace tunesmith::track::mixer
