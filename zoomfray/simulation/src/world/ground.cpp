/*
 * Translates ground kinds to names and to the single byte in which ground options are stored. The
 * two byte functions are inverses over the three kinds, so they must be changed together.
 */
#include <binpack/primitives.hpp>
#include <fmt/format.h>
#include <zoomfray/world/ground.hpp>

namespace zoomfray::world::ground {

std::string_view to_string(GroundKind kind) {
    switch (kind) {
    case GroundKind::Solid:
        return "Solid";
    case GroundKind::Open:
        return "Open";
    case GroundKind::Flip:
        return "Flip";
    }
    return "Solid";
}

// The bytes are spelled out rather than cast, so reordering the enum leaves stored data readable.
// A value outside the enum is written as Solid.
std::uint8_t kind_byte(GroundKind kind) {
    switch (kind) {
    case GroundKind::Open:
        return 0;
    case GroundKind::Solid:
        return 1;
    case GroundKind::Flip:
        return 2;
    }
    return 1;
}

std::optional<GroundKind> kind_of_byte(std::uint8_t byte) {
    switch (byte) {
    case 0:
        return GroundKind::Open;
    case 1:
        return GroundKind::Solid;
    case 2:
        return GroundKind::Flip;
    default:
        return std::nullopt;
    }
}

binpack::WriteResult GroundOptions::to_stream(binpack::Sink &sink) const {
    binpack::write_u8(kind_byte(kind), sink);
    return {};
}

binpack::ReadResult<GroundOptions> GroundOptions::from_stream(binpack::Source &source) {
    auto byte = binpack::read_u8(source);
    if (!byte) {
        return std::unexpected(std::move(byte.error()));
    }
    const auto kind = kind_of_byte(*byte);
    // Bytes above 2 are refused with an error instead of falling back to Solid, unlike in
    // kind_byte.
    if (!kind) {
        return std::unexpected(binpack::Error::invalid_data(fmt::format("unknown ground kind {}", *byte)));
    }
    return GroundOptions{*kind};
}

} // namespace zoomfray::world::ground
