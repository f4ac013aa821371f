/*
 * Turns stereo float frames pulled from a FrameSource into the bytes of a device's own format.
 * When the rates match, fill takes frames as they come; otherwise it blends two neighbouring
 * source frames, and then it lays out the channels through write_sample. The blend state lives in
 * the object, so one fill call carries on where the last one ended. Formats need to pass supported
 * first, because write_sample treats any width other than 8 and 16 as 32 bits.
 */
#include <tunesmith/system/device_format.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tunesmith::system {

namespace {

template <class T> void store(std::uint8_t *at, T value, bool big_endian) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (big_endian != (std::endian::native == std::endian::big)) {
        std::reverse(bytes, bytes + sizeof(T));
    }
    std::memcpy(at, bytes, sizeof(T));
}

float clamped(float value) {
    // NaN is caught first because std::clamp would hand it back, and rounding it to an integer has
    // no defined result.
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, -1.0f, 1.0f);
}

} // namespace

bool SampleFormat::supported() const {
    if (is_float) {
        return bits == 32 && is_signed;
    }
    return bits == 8 || bits == 16 || bits == 32;
}

OutputConverter::OutputConverter(FrameSource &source, DeviceFormat format)
    : source_(&source), format_(format),
      step_(format.rate > 0 ? static_cast<double>(DeviceMixer::rate) / format.rate : 1.0) {}

void OutputConverter::write_sample(std::uint8_t *at, float value) const {
    const SampleFormat &f = format_.format;
    const float x = clamped(value);
    if (f.is_float) {
        store(at, x, f.big_endian);
        return;
    }
    // Full scale is 2^(bits-1) - 1 either side of the midpoint.
    const double scale = std::ldexp(1.0, f.bits - 1) - 1.0;
    // At 16 bits scale is 32767, so -1 gives -32767 and -32768 is not used. Unsigned 8-bit adds
    // 128 to -127..127, which gives 1..255 with silence at 128. The 64-bit type holds the unsigned
    // 32-bit top, 4294967295.
    const auto level = static_cast<std::int64_t>(std::lround(static_cast<double>(x) * scale));
    const std::int64_t offset = f.is_signed ? 0 : (std::int64_t{1} << (f.bits - 1));
    const std::int64_t code = level + offset;
    switch (f.bits) {
    case 8:
        *at = static_cast<std::uint8_t>(code);
        break;
    case 16:
        store(at, static_cast<std::uint16_t>(code), f.big_endian);
        break;
    default:
        store(at, static_cast<std::uint32_t>(code), f.big_endian);
        break;
    }
}

void OutputConverter::fill(std::span<std::uint8_t> out) {
    const std::size_t sample_bytes = format_.format.bytes();
    const std::size_t frame_bytes = sample_bytes * format_.channels;
    if (frame_bytes == 0) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return;
    }
    const std::size_t frames = out.size() / frame_bytes;
    for (std::size_t n = 0; n < frames; ++n) {
        Frame frame;
        if (format_.rate == DeviceMixer::rate) {
            frame = source_->next_frame();
        } else {
            if (!primed_) {
                a_ = source_->next_frame();
                b_ = source_->next_frame();
                fraction_ = 0.0;
                primed_ = true;
            }
            const auto t = static_cast<float>(fraction_);
            frame = {a_.left + (b_.left - a_.left) * t, a_.right + (b_.right - a_.right) * t};
            fraction_ += step_;
            // A 48000 Hz device has a step_ of 0.91875: the second frame is read at 0.91875, then
            // 1.8375 shifts one frame in and leaves 0.8375. At 22050 Hz the step is 2, so two
            // frames are shifted in per output frame.
            while (fraction_ >= 1.0) {
                a_ = b_;
                b_ = source_->next_frame();
                fraction_ -= 1.0;
            }
        }
        std::uint8_t *at = out.data() + n * frame_bytes;
        if (format_.channels == 1) {
            write_sample(at, (frame.left + frame.right) * 0.5f);
            continue;
        }
        write_sample(at, frame.left);
        write_sample(at + sample_bytes, frame.right);
        for (std::uint16_t c = 2; c < format_.channels; ++c) {
            // Going through write_sample makes this the midpoint in an unsigned format rather than
            // a zero byte.
            write_sample(at + c * sample_bytes, 0.0f);
        }
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * frame_bytes), out.end(), std::uint8_t{0});
}

} // namespace tunesmith::system
