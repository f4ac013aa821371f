#pragma once

#include <expected>
#include <memory>
#include <string>

#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/sound_system.hpp>

namespace tunesmith::system {

// The default device opened through SDL, pulling the mixer on SDL's audio thread.
class OutputStream {
public:
    // Initialises SDL audio, opens and starts the default device; the error is SDL's text.
    static std::expected<std::unique_ptr<OutputStream>, std::string> open();
    ~OutputStream();
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    DeviceMixer mixer;
    StreamConfig config;

private:
    OutputStream() = default;
    static void fill(void *self, unsigned char *stream, int length);

    std::unique_ptr<OutputConverter> converter_;
    std::uint32_t device_ = 0;
    bool audio_initialised_ = false;
};

} // namespace tunesmith::system
