#pragma once
// The zlib stream's Adler-32 checksum, with SSE2 where the target has it.
#include <cstddef>
#include <cstdint>

namespace framegrab::detail {

// The checksum so far, `adler` (1 before any byte), carried on over `size` more bytes.
std::uint32_t adler32(std::uint32_t adler, const std::uint8_t *data, std::size_t size);

// The checksum of `size` bytes, starting from 1.
inline std::uint32_t adler32(const std::uint8_t *data, std::size_t size) {
    return adler32(1, data, size);
}

} // namespace framegrab::detail
