/*
 * Stores a list's element count as four little-endian bytes and reads it back as a std::size_t.
 */
#include <binpack/primitives.hpp>
#include <binpack/settings.hpp>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace binpack::default_settings {

WriteResult PortableSettings::size_to_stream(std::size_t count, Sink &sink) {
    // Checked before anything is written, so a refused count adds nothing to the sink; 4294967295
    // still passes and becomes FF FF FF FF.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(
            Error(ErrorKind::InvalidInput,
                  fmt::format("a list of {} elements does not fit a 32-bit count", count)));
    }
    write_u32(static_cast<std::uint32_t>(count), sink);
    return {};
}

ReadResult<std::size_t> PortableSettings::size_from_stream(Source &source) {
    auto count = read_u32(source);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    return static_cast<std::size_t>(*count);
}

} // namespace binpack::default_settings
