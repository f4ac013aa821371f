#pragma once
// The facing side of a character and the face of a ground edge; its word appears in animation names.
#include <cstdint>
#include <string_view>

namespace zoomfray::side {

enum class Side : std::uint8_t { Right = 0, Left = 1 };

// The other side.
constexpr Side flip(Side side) {
    return side == Side::Right ? Side::Left : Side::Right;
}

// Left when `left`, else Right.
constexpr Side from_left(bool left) {
    return left ? Side::Left : Side::Right;
}

// "right" or "left".
std::string_view word(Side side);

} // namespace zoomfray::side
