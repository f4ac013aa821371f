#pragma once
// The encodings every other value is built from.
#include <binpack/stream.hpp>
#include <cstdint>

namespace binpack {

void write_u8(std::uint8_t value, Sink &sink);
// Little-endian.
void write_u32(std::uint32_t value, Sink &sink);
// The IEEE 754 binary32 bit pattern, little-endian, bit for bit (NaN payloads included).
void write_f32(float value, Sink &sink);
// 0 or 1.
void write_bool(bool value, Sink &sink);

ReadResult<std::uint8_t> read_u8(Source &source);
ReadResult<std::uint32_t> read_u32(Source &source);
ReadResult<float> read_f32(Source &source);
// 0 is false, 1 is true, any other byte is invalid data.
ReadResult<bool> read_bool(Source &source);
// A presence tag of an optional value: the same rule as a boolean.
ReadResult<bool> read_tag(Source &source);

} // namespace binpack
