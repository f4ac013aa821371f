#pragma once
// The modifier keys the host keeps for the game: bit 0 Shift, bit 1 Control.
#include <cstdint>

namespace zoomfray::game {

struct Modifiers {
    static constexpr std::uint8_t shift_bit = 0x01;
    static constexpr std::uint8_t control_bit = 0x02;

    std::uint8_t bits = 0;

    bool shift() const { return (bits & shift_bit) != 0; }
    bool control() const { return (bits & control_bit) != 0; }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

} // namespace zoomfray::game
