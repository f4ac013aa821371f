#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include <tunesmith/sync/channel.hpp>
#include <tunesmith/system/frame.hpp>
#include <tunesmith/system/source.hpp>

namespace tunesmith::system {

// The sum of every source added to the output, as stereo at 44100 frames per second. Sources are added
// from any thread and start with the next frame; the output thread pulls the frames, and a source that
// ends is dropped there. Pulling takes no lock.
class DeviceMixer final : public FrameSource {
public:
    static constexpr std::uint32_t rate = 44100;

    DeviceMixer();
    ~DeviceMixer() override;
    DeviceMixer(const DeviceMixer &) = delete;
    DeviceMixer &operator=(const DeviceMixer &) = delete;

    // Any thread. Mono and stereo sources at any rate are converted to stereo at 44100.
    void add(std::unique_ptr<Source> source) const;

    // The output thread only: the next frame of the sum.
    Frame next_frame() override;
    // The output thread only: `stereo.size() / 2` frames, interleaved.
    void mix(std::span<float> stereo);
    // The output thread only: the sources being pulled.
    std::size_t playing() const;

private:
    struct Pulled;

    sync::Sender<std::unique_ptr<Source>> add_tx_;
    sync::Receiver<std::unique_ptr<Source>> add_rx_;
    std::unique_ptr<Pulled> pulled_;
};

} // namespace tunesmith::system
