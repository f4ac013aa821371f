/*
 * Takes bytes off the front of a span; asking for too many also empties the source and gives none
 * of them.
 */
#include <binpack/stream.hpp>

namespace binpack {

ReadResult<std::span<const std::uint8_t>> Source::take(std::size_t count) {
    if (count > bytes_.size()) {
        bytes_ = {};
        return std::unexpected(Error::end_of_data());
    }
    const auto taken = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return taken;
}

} // namespace binpack
