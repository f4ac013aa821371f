#pragma once
// How list lengths are encoded.
#include <binpack/stream.hpp>
#include <concepts>
#include <cstddef>

namespace binpack {

namespace collections {

// A size-settings type writes and reads the element count in front of a list.
template <class S>
concept SizeSettings = requires(std::size_t count, Sink &sink, Source &source) {
    { S::size_to_stream(count, sink) } -> std::same_as<WriteResult>;
    { S::size_from_stream(source) } -> std::same_as<ReadResult<std::size_t>>;
};

} // namespace collections

namespace default_settings {

// Every count as an unsigned 32-bit little-endian number.
struct PortableSettings {
    // A count above 4294967295 cannot be encoded and is refused with an invalid-input
    // error rather than truncated into a count that would misread the rest of the data.
    static WriteResult size_to_stream(std::size_t count, Sink &sink);
    static ReadResult<std::size_t> size_from_stream(Source &source);
};

} // namespace default_settings

} // namespace binpack
