/*
 * Mixes layers and one-shot stingers into a stereo stream that next() hands out one sample at a
 * time, left before right. For each frame, advance_song first settles the position (loop, follower
 * or end), then the layers are summed with smoothed gains, stingers are added, and master volume
 * and soft clipping are applied. SharedMix is the link to the player: volumes are read from it,
 * and position and levels are written back. Sample positions count single samples, while frame
 * counts left and right pairs.
 */
#include <tunesmith/track/mixer/master_mix.hpp>

#include <cmath>
#include <limits>
#include <utility>

#include <tallyn/saturate.hpp>

#include <tunesmith/track/player/soft_clip.hpp>

namespace tunesmith::track::mixer {

namespace {

// Stingers that fit before the list has to grow.
constexpr std::size_t stinger_room = 16;

void meter(Accumulator &acc, float left, float right) {
    // NaN never wins a comparison, so it leaves the peak alone.
    const float l = std::fabs(left);
    const float r = std::fabs(right);
    if (l > acc.peak) {
        acc.peak = l;
    }
    if (r > acc.peak) {
        acc.peak = r;
    }
    acc.sum_squares += left * left + right * right;
}

// Root mean square over both channels, hence twice the window. The window must not be zero; next()
// raises it before publishing.
Levels levels_of(const Accumulator &acc, std::uint64_t window) {
    return {acc.peak, std::sqrt(acc.sum_squares / static_cast<float>(window * 2))};
}

} // namespace

std::uint64_t frame_of_time(system::Seconds time) {
    return tallyn::saturating_cast<std::uint64_t>(time.count() * static_cast<double>(mix_rate));
}

MasterMix::MasterMix(std::vector<MixerLayer> mixer_layers, std::shared_ptr<SharedMix> shared_mix,
                     std::uint64_t start_frame, std::optional<LoopSpan> span,
                     std::optional<std::uint64_t> end, StingerReceiver stingers, FollowerReceiver followers)
    : loop_span(span), end_frame(end), stingers_rx(std::move(stingers)), follower_rx(std::move(followers)),
      layers(std::move(mixer_layers)), shared(std::move(shared_mix)), frame(start_frame) {
    if (!shared) {
        // Without cells from a player the mix runs on defaults: every gain 1, master volume 1.
        shared = std::make_shared<SharedMix>(std::span<const float>(), 1.0f);
    }
    gains.resize(layers.size());
    // Gains start at the current volumes, so the first frames do not glide up from zero.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        gains[i] = shared->layer_volume(i);
    }
    meters.resize(layers.size());
    // The constructor parameter of the same name hides the member, so this-> is needed.
    this->stingers.reserve(stinger_room);
    shared->position_frame.store(frame, std::memory_order_relaxed);
}

// Returns false once the song is over. A loop span takes precedence: while one is set, neither the
// end frame nor a follower is looked at.
bool MasterMix::advance_song() {
    for (;;) {
        if (loop_span) {
            if (frame >= loop_span->to_frame) {
                for (auto &layer : layers) {
                    layer.seek_frame(loop_span->from_frame);
                }
                frame = loop_span->from_frame;
            }
            return true;
        }
        if (end_frame && frame >= *end_frame) {
            if (auto follower = follower_rx.try_recv(); follower && *follower) {
                // The follower goes on from its own state in this same call; this mixer is dropped.
                std::unique_ptr<MasterMix> next_mix = std::move(*follower);
                *this = std::move(*next_mix);
                // The new mixer may have its own loop or end, so the decision starts over with its
                // state.
                continue;
            }
        }
        // While a follower is expected, the mix keeps running even if all layers have finished,
        // giving silence until it arrives.
        if (!shared->expects_follower.load(std::memory_order_relaxed)) {
            bool more = false;
            for (const auto &layer : layers) {
                if (layer.has_more()) {
                    more = true;
                    break;
                }
            }
            // Layers that finish early do not end a song with a later end frame: at frame 400 of
            // 1000 the mix goes on.
            if (!more && !(end_frame && frame < *end_frame)) {
                return false;
            }
        }
        return true;
    }
}

void MasterMix::take_stingers() {
    while (auto pending = stingers_rx.try_recv()) {
        // A start at frame 500 taken at frame 480 waits 20 frames and first sounds in frame 500. A
        // start already passed gives 0, as the unsigned subtraction would wrap.
        const std::uint64_t delay = pending->start_frame > frame ? pending->start_frame - frame : 0;
        stingers.push_back(ActiveStinger{std::move(pending->samples), delay, 0});
    }
}

void MasterMix::publish_meters() {
    // Takes the smaller size so that neither list is read past its end.
    const std::size_t count = std::min(shared->levels.size(), meters.size());
    for (std::size_t k = 0; k < count; ++k) {
        shared->levels[k].store(levels_of(meters[k], window));
        meters[k] = Accumulator{};
    }
    shared->master.store(levels_of(master_meter, window));
    window = 0;
    master_meter = Accumulator{};
}

std::optional<float> MasterMix::next() {
    // The second half of a frame already mixed; nothing advances here.
    if (pending_right) {
        const float right = *pending_right;
        pending_right.reset();
        return right;
    }
    if (!advance_song()) {
        return std::nullopt;
    }

    float sum_left = 0.0f;
    float sum_right = 0.0f;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        MixerLayer &layer = layers[i];
        const float target = shared->layer_volume(i);
        // Closes a share of the remaining gap each frame, so a volume change does not arrive as an
        // audible jump.
        gains[i] += (target - gains[i]) * gain_smoothing;

        const std::size_t length = layer.samples.size();
        float left = 0.0f;
        float right = 0.0f;
        // Written as an addition because length - 1 would wrap for an empty layer.
        if (layer.position + 1 < length) {
            left = layer.samples[layer.position];
            right = layer.samples[layer.position + 1];
            layer.position += 2;
        } else if (layer.loop_start && *layer.loop_start + 1 < length) {
            left = layer.samples[*layer.loop_start];
            right = layer.samples[*layer.loop_start + 1];
            layer.position = *layer.loop_start + 2;
        }
        left *= gains[i];
        right *= gains[i];
        meter(meters[i], left, right);
        sum_left += left;
        sum_right += right;
    }

    // Runs after advance_song so that delays are measured from the final position, after a loop
    // jump or handover.
    take_stingers();
    std::size_t kept = 0;
    for (std::size_t s = 0; s < stingers.size(); ++s) {
        ActiveStinger &stinger = stingers[s];
        bool keep = true;
        if (stinger.delay > 0) {
            --stinger.delay;
        } else if (stinger.position + 1 < stinger.samples.size()) {
            sum_left += stinger.samples[stinger.position];
            sum_right += stinger.samples[stinger.position + 1];
            stinger.position += 2;
        } else {
            keep = false;
        }
        if (keep) {
            // Compacts the list in place and in order, and avoids moving an element onto itself.
            if (kept != s) {
                stingers[kept] = std::move(stinger);
            }
            ++kept;
        }
    }
    stingers.erase(stingers.begin() + static_cast<std::ptrdiff_t>(kept), stingers.end());

    const float master_volume = shared->master_volume.load();
    // Clipping comes after the sum, so stingers and layers share the same headroom, and the master
    // meter sees the clipped output.
    const float left = player::soft_clip(sum_left * master_volume);
    const float right = player::soft_clip(sum_right * master_volume);
    meter(master_meter, left, right);

    // Stays at the maximum instead of wrapping to 0.
    if (frame < std::numeric_limits<std::uint64_t>::max()) {
        ++frame;
    }
    shared->position_frame.store(frame, std::memory_order_relaxed);

    ++window;
    if (window >= meter_window) {
        publish_meters();
    }

    pending_right = right;
    return left;
}

// A target past the loop's end is accepted; the next frame then jumps back to the loop start.
std::expected<void, system::SeekError> MasterMix::try_seek(system::Seconds time) {
    const std::uint64_t target = frame_of_time(time);
    for (auto &layer : layers) {
        layer.seek_frame(target);
    }
    frame = target;
    shared->position_frame.store(frame, std::memory_order_relaxed);
    // Drops the right sample of the frame mixed before the seek.
    pending_right.reset();
    return {};
}

} // namespace tunesmith::track::mixer
