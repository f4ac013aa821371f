/*
 * Converts a GroundKind to its name, and to and from a byte. The two byte functions mirror each
 * other, so they must change together.
 */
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

std::uint8_t kind_byte(GroundKind kind) {
    switch (kind) {
    case GroundKind::Open:
        return 0;
    case GroundKind::Solid:
        return 1;
    case GroundKind::Flip:
        return 2;
    }
    // A value that matches no case counts as Solid, as in to_string.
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
        // Unlike kind_byte, unknown bytes get no default.
        return std::nullopt;
    }
}

} // namespace zoomfray::world::ground
