#pragma once
// The byte sink that values are written to and the cursor they are read from.
#include <binpack/error.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace binpack {

// A growable byte buffer; writers append to its end.
using Sink = std::vector<std::uint8_t>;

using WriteResult = std::expected<void, Error>;
template <class T> using ReadResult = std::expected<T, Error>;

// A cursor over bytes held by the caller; reading consumes bytes from the front.
// The source never owns or copies the bytes: they must outlive it.
class Source {
public:
    Source() = default;
    Source(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The bytes not yet read.
    std::span<const std::uint8_t> remaining() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

    // The next count bytes, consumed. When fewer remain, the source is emptied and
    // the result is the end-of-data error.
    ReadResult<std::span<const std::uint8_t>> take(std::size_t count);

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace binpack
