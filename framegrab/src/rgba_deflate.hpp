#pragma once
// A zlib stream writer for PNG scanlines of RGBA pixels: matches are looked for only at the pixel
// before (distance 4) and the byte above (one row back), with no hashing, and each block is written
// with Huffman codes built from its own symbol counts, or stored when that is smaller.
#include <cstddef>
#include <cstdint>

namespace framegrab::detail {

// The most bytes deflate_scanlines writes for `size` bytes of input.
std::size_t deflate_bound(std::size_t size);

// Compresses `size` bytes (rows of `row_bytes` bytes each: a filter byte, then the pixels) into a
// zlib stream at `out`, which has room for deflate_bound(size) bytes; returns the bytes written.
// The same input always gives the same bytes.
std::size_t deflate_scanlines(const std::uint8_t *data, std::size_t size, std::size_t row_bytes,
                              std::uint8_t *out);

} // namespace framegrab::detail
