#pragma once
// A single player's input from the polled devices: the keyboard and the first gamepad together.
#include <cstdint>
#include <span>

#include <zoomfray/input/action.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>

namespace zoomfray::shell::lobby {

struct SingleInput {
    std::uint16_t previous = 0;

    // The union of the held actions of keyboard side 0, gamepad 0 and, unless first_side_only,
    // keyboard side 1, as held, pressed and released against the previous mask, which it replaces.
    input::Input read(std::span<const DeviceState> states, bool first_side_only);
};

} // namespace zoomfray::shell::lobby
