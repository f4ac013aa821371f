/*
 * Ties the output stream and its ambient sink together and offers playback that can be used even
 * when no device opens. Backend owns the stream and the sink, while SoundSystem holds a Backend or
 * nothing. Its default constructor drops the opening error, and the methods then do nothing or
 * return an empty, false or zero result. Callers who need the error use try_new.
 */
#include <tunesmith/system/sound_system.hpp>

#include "output_stream.hpp"

namespace tunesmith::system {

std::string to_string(const SoundSystemError &error) {
    return fmt::format("audio device initialization failed: {}", error.message);
}

// ambient_ is built from stream_->mixer, so stream_ has to be declared before ambient_ in the
// class.
Backend::Backend(std::unique_ptr<OutputStream> stream)
    : stream_(std::move(stream)), ambient_(stream_->mixer) {}

Backend::~Backend() {
    // The ambient sink stops first; the stream closes when `stream_` goes.
    ambient_.stop();
}

std::expected<std::unique_ptr<Backend>, SoundSystemError> Backend::create() {
    auto stream = OutputStream::open();
    if (!stream) {
        return std::unexpected(SoundSystemError{std::move(stream.error())});
    }
    return std::unique_ptr<Backend>(new Backend(std::move(*stream)));
}

std::unique_ptr<Backend> Backend::by_hand() {
    return std::unique_ptr<Backend>(new Backend(OutputStream::by_hand()));
}

bool Backend::pull(std::span<float> stereo) const {
    // With a device open, SDL's thread does the pulling, and a second puller would take frames
    // away from it.
    if (!stream_->pulled_by_hand()) {
        return false;
    }
    // Bytes can go straight into the floats because by_hand fixes the format at native 32-bit
    // float stereo: 1024 floats are 4096 bytes, or 512 frames.
    stream_->fill(
        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t *>(stereo.data()), stereo.size_bytes()));
    return true;
}

const DeviceMixer &Backend::mixer() const {
    return stream_->mixer;
}

const StreamConfig &Backend::config() const {
    return stream_->config;
}

Seconds Backend::output_latency() const {
    const StreamConfig &config = stream_->config;
    if (!config.buffer_frames || config.device.rate == 0) {
        return Seconds(0.0);
    }
    // For example, 1024 frames at 44100 Hz make about 23.2 ms.
    return Seconds(static_cast<double>(*config.buffer_frames) / static_cast<double>(config.device.rate));
}

SoundSystem::SoundSystem() {
    if (auto backend = Backend::create()) {
        backend_ = std::move(*backend);
    }
}

std::expected<SoundSystem, SoundSystemError> SoundSystem::try_new() {
    auto backend = Backend::create();
    if (!backend) {
        return std::unexpected(std::move(backend.error()));
    }
    return SoundSystem(std::move(*backend));
}

std::optional<Sink> SoundSystem::create_sink() const {
    if (!backend_) {
        return std::nullopt;
    }
    return Sink(backend_->mixer());
}

void SoundSystem::stop_ambient() {
    if (backend_) {
        backend_->ambient().stop();
    }
}

void SoundSystem::set_ambient_volume(float volume) {
    if (backend_) {
        backend_->ambient().set_volume(volume);
    }
}

bool SoundSystem::pull(std::span<float> stereo) const {
    return backend_ && backend_->pull(stereo);
}

Seconds SoundSystem::output_latency() const {
    return backend_ ? backend_->output_latency() : Seconds(0.0);
}

} // namespace tunesmith::system
