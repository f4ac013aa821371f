#pragma once
// A zlib stream writer for PNG scanlines of RGBA pixels: matches are looked for only at the pixel
// before (distance 4) and the byte above (one row back), with no hashing, and each block is written
// with Huffman codes built from its own symbol counts, or stored when that is smaller.
#include <framegrab/framegrab.hpp>

#include <cstddef>
#include <cstdint>

namespace framegrab::detail {

// The most bytes deflate_rows writes for `size` bytes of scanlines.
std::size_t deflate_bound(std::size_t size);

// Compresses the rows' scanlines (each a zero filter byte, then the row's pixels; (4 width + 1) height
// bytes in all) into a zlib stream at `out`, which has room for deflate_bound of that size; returns the
// bytes written. The rows are read in place. The same pixels always give the same bytes.
std::size_t deflate_rows(const ImageView &rows, std::uint8_t *out);

} // namespace framegrab::detail
