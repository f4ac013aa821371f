#pragma once

#include <expected>
#include <memory>
#include <span>
#include <string>

#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/output_limiter.hpp>
#include <tunesmith/system/sound_system.hpp>

namespace tunesmith::system {

// The default device opened through SDL, pulling the mixer on SDL's audio thread.
class OutputStream {
public:
    // Initialises SDL audio, opens and starts the default device; the error is SDL's text.
    static std::expected<std::unique_ptr<OutputStream>, std::string> open();
    // A stream of native 32-bit float stereo at 44100 with no device and no thread: its owner calls `fill`.
    static std::unique_ptr<OutputStream> by_hand();
    ~OutputStream();
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    // What the device callback does: the next device buffer from the mixer.
    void fill(std::span<std::uint8_t> bytes);
    bool pulled_by_hand() const { return by_hand_; }

    DeviceMixer mixer;
    StreamConfig config;

private:
    OutputStream() = default;
    static void callback(void *self, unsigned char *stream, int length);

    // Between the mixer and the device: the sum that reaches the device stays inside full scale.
    OutputLimiter limiter_{mixer};
    std::unique_ptr<OutputConverter> converter_;
    std::uint32_t device_ = 0;
    bool audio_initialised_ = false;
    bool by_hand_ = false;
};

} // namespace tunesmith::system
