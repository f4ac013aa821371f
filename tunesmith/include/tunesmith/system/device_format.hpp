#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/frame.hpp>

namespace tunesmith::system {

// A device's sample encoding: integers of 8, 16 or 32 bits (signed or not) or 32-bit floats, either byte
// order.
struct SampleFormat {
    std::uint8_t bits = 32;
    bool is_float = true;
    bool is_signed = true;
    bool big_endian = false;

    bool supported() const;
    std::size_t bytes() const { return bits / 8u; }
    bool operator==(const SampleFormat &) const = default;
};

struct DeviceFormat {
    std::uint32_t rate = 44100;
    std::uint16_t channels = 2;
    SampleFormat format;

    bool operator==(const DeviceFormat &) const = default;
};

// Fills device buffers from a frame source (the mixer, or the limiter over it): resampled from 44100 to the
// device rate (linearly), stereo mapped onto the device's channels (mono takes the average, further channels
// stay silent), encoded in the device format with samples clamped to ±1.
class OutputConverter {
public:
    OutputConverter(FrameSource &source, DeviceFormat format);

    // Whole device frames; a trailing part of a frame is zeroed.
    void fill(std::span<std::uint8_t> out);
    const DeviceFormat &format() const { return format_; }

private:
    void write_sample(std::uint8_t *at, float value) const;

    FrameSource *source_;
    DeviceFormat format_;
    double step_;
    // The interpolation between mixer frames for a device rate other than 44100.
    Frame a_;
    Frame b_;
    double fraction_ = 0.0;
    bool primed_ = false;
};

} // namespace tunesmith::system
