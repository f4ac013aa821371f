#pragma once
// The zlib stream's Adler-32 checksum, with SSE2 where the target has it.
#include <cstddef>
#include <cstdint>

namespace framegrab::detail {

// The checksum of `size` bytes, starting from 1.
std::uint32_t adler32(const std::uint8_t *data, std::size_t size);

} // namespace framegrab::detail
