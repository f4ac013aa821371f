#pragma once
// Ground kinds and the per-object options of a world's ground.
#include <binpack/stream.hpp>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace zoomfray::world::ground {

enum class GroundKind : std::uint8_t {
    Solid, // a closed body, filled and outlined
    Open,  // an open line of segments
    Flip,  // an open line drawn dashed
};

// "Solid", "Open" or "Flip".
std::string_view to_string(GroundKind kind);

// The byte a world file stores: Open 0, Solid 1, Flip 2.
std::uint8_t kind_byte(GroundKind kind);
// The kind of a stored byte; nothing for a byte above 2.
std::optional<GroundKind> kind_of_byte(std::uint8_t byte);

struct GroundOptions {
    GroundKind kind = GroundKind::Solid;

    // The kind byte; a byte above 2 is "unknown ground kind {}".
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<GroundOptions> from_stream(binpack::Source &source);

    friend bool operator==(const GroundOptions &, const GroundOptions &) = default;
};

} // namespace zoomfray::world::ground

template <> struct fmt::formatter<zoomfray::world::ground::GroundKind> : fmt::formatter<std::string_view> {
    auto format(zoomfray::world::ground::GroundKind kind, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(zoomfray::world::ground::to_string(kind), ctx);
    }
};
