/*
 * Adds up the playing sources, one stereo frame at a time. A call to add only puts the source into
 * a channel; next_frame moves it from there into the list, so adding does not touch the list being
 * mixed. A source leaves the list once it yields no frame.
 */
#include <tunesmith/system/device_mixer.hpp>

#include <vector>

#include "interpolator.hpp"

namespace tunesmith::system {

namespace {

// Sources that fit before the list has to grow.
constexpr std::size_t source_room = 64;

struct Playing {
    std::unique_ptr<Source> source;
    Interpolator reader;
};

} // namespace

struct DeviceMixer::Pulled {
    std::vector<Playing> sources;
};

DeviceMixer::DeviceMixer() : pulled_(std::make_unique<Pulled>()) {
    auto [tx, rx] = sync::channel<std::unique_ptr<Source>>();
    add_tx_ = std::move(tx);
    add_rx_ = std::move(rx);
    pulled_->sources.reserve(source_room);
}

DeviceMixer::~DeviceMixer() = default;

void DeviceMixer::add(std::unique_ptr<Source> source) const {
    if (source) {
        (void)add_tx_.send(std::move(source));
    }
}

Frame DeviceMixer::next_frame() {
    auto &sources = pulled_->sources;
    while (auto added = add_rx_.try_recv()) {
        sources.push_back(Playing{std::move(*added), Interpolator{}});
    }
    Frame sum;
    std::size_t kept = 0;
    // Gaps are closed in place and the order is kept: if B of A, B, C ends, C moves to slot 1,
    // kept becomes 2 and the erase drops slot 2. A source with a rate of 0 yields no frame and is
    // dropped the same way.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Playing &playing = sources[i];
        Source &source = *playing.source;
        std::optional<Frame> frame;
        if (source.sample_rate() > 0) {
            frame = playing.reader.next(source_step(source, 1.0), [&] { return pull_frame(source); });
        }
        if (!frame) {
            continue;
        }
        sum.left += frame->left;
        sum.right += frame->right;
        if (kept != i) {
            sources[kept] = std::move(playing);
        }
        ++kept;
    }
    sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(kept), sources.end());
    return sum;
}

void DeviceMixer::mix(std::span<float> stereo) {
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const Frame frame = next_frame();
        stereo[i] = frame.left;
        stereo[i + 1] = frame.right;
    }
}

std::size_t DeviceMixer::playing() const {
    // Sources still waiting in the channel are not counted until next_frame takes them in.
    return pulled_->sources.size();
}

} // namespace tunesmith::system
