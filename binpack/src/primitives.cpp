/*
 * Appends fixed-width numbers and booleans to a sink and takes them back from the front of a
 * source. Floats pass through the 32-bit integer functions as bit patterns and tags through the
 * boolean reader, so byte order and the 0-or-1 check are each settled in one place.
 */
#include <binpack/primitives.hpp>
#include <bit>

namespace binpack {

void write_u8(std::uint8_t value, Sink &sink) {
    sink.push_back(value);
}

void write_u32(std::uint32_t value, Sink &sink) {
    // Shifts pick the bytes by value, so the host's own byte order has no effect: 0x12345678 is
    // stored as 78 56 34 12.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value),
        static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 24),
    };
    sink.insert(sink.end(), bytes, bytes + 4);
}

void write_f32(float value, Sink &sink) {
    write_u32(std::bit_cast<std::uint32_t>(value), sink);
}

void write_bool(bool value, Sink &sink) {
    sink.push_back(value ? 1 : 0);
}

ReadResult<std::uint8_t> read_u8(Source &source) {
    auto bytes = source.take(1);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    return (*bytes)[0];
}

ReadResult<std::uint32_t> read_u32(Source &source) {
    auto bytes = source.take(4);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    const auto &b = *bytes;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

ReadResult<float> read_f32(Source &source) {
    auto bits = read_u32(source);
    if (!bits) {
        return std::unexpected(std::move(bits.error()));
    }
    return std::bit_cast<float>(*bits);
}

ReadResult<bool> read_bool(Source &source) {
    auto byte = read_u8(source);
    if (!byte) {
        return std::unexpected(std::move(byte.error()));
    }
    // Refusing bytes other than 0 and 1 leaves each boolean a single encoding, so what was read
    // writes back to the same byte.
    switch (*byte) {
    case 0:
        return false;
    case 1:
        return true;
    default:
        return std::unexpected(Error::invalid_data());
    }
}

ReadResult<bool> read_tag(Source &source) {
    return read_bool(source);
}

} // namespace binpack
