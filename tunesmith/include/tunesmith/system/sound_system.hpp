#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <fmt/format.h>

#include <tunesmith/system/device_format.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/system/source.hpp>

// The program's handle on the default audio output device.
namespace tunesmith::system {

// The output library's text for a device that could not be opened.
struct SoundSystemError {
    std::string message;
};

std::string to_string(const SoundSystemError &error);

// What the opened stream runs with: the device's format and its buffer, a fixed number of frames or the
// device default (none).
struct StreamConfig {
    DeviceFormat device;
    std::optional<std::uint32_t> buffer_frames;
};

class OutputStream;

// The opened output stream with its mixer, and the ambient sink made on it when it opened.
class Backend {
public:
    // Opens the default device and starts it; the error carries the output library's text.
    static std::expected<std::unique_ptr<Backend>, SoundSystemError> create();
    // A backend without a device or output thread, in native 32-bit float stereo at 44100 Hz with the
    // device default buffer: its owner pulls the output with `pull`.
    static std::unique_ptr<Backend> by_hand();
    ~Backend();
    Backend(const Backend &) = delete;
    Backend &operator=(const Backend &) = delete;

    const DeviceMixer &mixer() const;
    const StreamConfig &config() const;
    Sink &ambient() { return ambient_; }
    // A fixed buffer's frames over the sample rate; zero for the device's default buffer.
    Seconds output_latency() const;
    // A hand-pulled backend only: fills `stereo` with the next frames exactly as the device callback
    // would. False, writing nothing, on a backend whose device thread pulls it.
    bool pull(std::span<float> stereo) const;

private:
    explicit Backend(std::unique_ptr<OutputStream> stream);

    std::unique_ptr<OutputStream> stream_;
    Sink ambient_;
};

// None as backend when no output device could be opened: then nothing plays, silently.
class SoundSystem {
public:
    // Opens the default output device; a failure leaves the system without a backend.
    SoundSystem();
    // The same, but the failure is returned.
    static std::expected<SoundSystem, SoundSystemError> try_new();
    // A system with no output device.
    static SoundSystem silent() { return SoundSystem(nullptr); }
    // A system whose output nobody pulls but its owner, through `pull` (tests and benchmarks).
    static SoundSystem pulled_by_hand() { return SoundSystem(Backend::by_hand()); }

    SoundSystem(SoundSystem &&) noexcept = default;
    SoundSystem &operator=(SoundSystem &&) noexcept = default;

    bool has_backend() const { return backend_ != nullptr; }
    Backend *backend() { return backend_.get(); }
    const Backend *backend() const { return backend_.get(); }

    // A new sink on the device mixer; none without a backend.
    std::optional<Sink> create_sink() const;
    void stop_ambient();
    // Not clamped.
    void set_ambient_volume(float volume);
    // Zero without a backend.
    Seconds output_latency() const;
    // The next output frames of a hand-pulled system (`Backend::pull`); false for any other.
    bool pull(std::span<float> stereo) const;

private:
    explicit SoundSystem(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

    std::unique_ptr<Backend> backend_;
};

} // namespace tunesmith::system

template <> struct fmt::formatter<tunesmith::system::SoundSystemError> : fmt::formatter<std::string> {
    auto format(const tunesmith::system::SoundSystemError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string>::format(to_string(error), ctx);
    }
};
