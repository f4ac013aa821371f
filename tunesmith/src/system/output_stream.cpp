/*
 * Connects the mixer to an SDL output device, or to an owner who pulls by hand. Either way bytes
 * are asked for through fill, which draws on the converter, the limiter and then the mixer. The
 * converter has to exist before open unpauses the device, because the callback may run on SDL's
 * thread from that moment. The destructor undoes as much as open managed, going by device_ and
 * audio_initialised_.
 */
#include "output_stream.hpp"

#include <algorithm>
#include <bit>
#include <span>

#include <SDL2/SDL.h>
#include <fmt/format.h>

namespace tunesmith::system {

namespace {

// Frames per device buffer asked for; the device may choose another size.
constexpr Uint16 requested_buffer = 1024;

SampleFormat sample_format_of(SDL_AudioFormat format) {
    return SampleFormat{static_cast<std::uint8_t>(SDL_AUDIO_BITSIZE(format)), SDL_AUDIO_ISFLOAT(format) != 0,
                        SDL_AUDIO_ISSIGNED(format) != 0, SDL_AUDIO_ISBIGENDIAN(format) != 0};
}

} // namespace

std::expected<std::unique_ptr<OutputStream>, std::string> OutputStream::open() {
    // Owned from the start, so an early return runs the destructor. The error string is built
    // before that, so closing down cannot change SDL's text. The object also keeps one heap
    // address, which userdata depends on.
    std::unique_ptr<OutputStream> stream(new OutputStream());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::unexpected(std::string(SDL_GetError()));
    }
    stream->audio_initialised_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(DeviceMixer::rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = requested_buffer;
    wanted.callback = &OutputStream::callback;
    wanted.userdata = stream.get();
    SDL_AudioSpec obtained{};
    // Allowing any change makes SDL report the device's own format in obtained instead of
    // converting to ours, so everything below is built from obtained, not from wanted.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) {
        return std::unexpected(std::string(SDL_GetError()));
    }
    stream->device_ = device;

    const DeviceFormat format{static_cast<std::uint32_t>(obtained.freq > 0 ? obtained.freq : 0),
                              obtained.channels, sample_format_of(obtained.format)};
    if (!format.format.supported() || format.rate == 0 || format.channels == 0) {
        return std::unexpected(fmt::format("unsupported output format: {} Hz, {} channels, format 0x{:04x}",
                                           obtained.freq, obtained.channels, obtained.format));
    }
    stream->config = StreamConfig{format, obtained.samples};
    stream->converter_ = std::make_unique<OutputConverter>(stream->limiter_, format);
    // The device opens paused; from here on SDL's audio thread calls `fill`.
    SDL_PauseAudioDevice(device, 0);
    if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) {
        return std::unexpected(std::string("the output device did not start"));
    }
    return stream;
}

OutputStream::~OutputStream() {
    // Closing waits for a running callback, so the mixer outlives every pull.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (audio_initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<OutputStream> OutputStream::by_hand() {
    std::unique_ptr<OutputStream> stream(new OutputStream());
    stream->by_hand_ = true;
    const SampleFormat native_float{32, true, true, std::endian::native == std::endian::big};
    // Without a buffer size Backend::output_latency reports zero. The rate is the mixer's own, so
    // the converter passes frames through one for one.
    stream->config = StreamConfig{DeviceFormat{DeviceMixer::rate, 2, native_float}, std::nullopt};
    stream->converter_ = std::make_unique<OutputConverter>(stream->limiter_, stream->config.device);
    return stream;
}

void OutputStream::fill(std::span<std::uint8_t> bytes) {
    if (!converter_) {
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
        return;
    }
    converter_->fill(bytes);
}

void OutputStream::callback(void *self, unsigned char *stream, int length) {
    // A negative length becomes an empty span; cast directly it would turn into a huge size.
    static_cast<OutputStream *>(self)->fill(
        std::span<std::uint8_t>(stream, length > 0 ? static_cast<std::size_t>(length) : 0));
}

} // namespace tunesmith::system
