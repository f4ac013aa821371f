#pragma once
// One polled device in one step, as the lobby, the versus fighters and a single player read it.
#include <array>
#include <cstdint>

#include <zoomfray/input/device.hpp>

namespace zoomfray::shell::lobby {

// Four stick-direction flags (left, right, up, down), the flag in bit 0 of each byte.
using StickFlags = std::array<std::uint8_t, 4>;

struct DeviceState {
    zoomfray::versus::device::Device device;
    // Held gameplay actions in the bit order of a fighter's mask (zoomfray::versus::device::mask_of), so that
    // pause and restart are mapped once on their way to a player.
    std::uint16_t actions = 0;
    // Held lobby controls, bit i for control i.
    std::uint16_t controls = 0;

    // A gamepad state with the four flags OR-ed into control bits 0 (left) to 3 (down); any other
    // state unchanged.
    DeviceState with_stick(StickFlags flags) const;

    friend bool operator==(const DeviceState &, const DeviceState &) = default;
};

} // namespace zoomfray::shell::lobby
