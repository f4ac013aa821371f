/*
 * Merges stick flags into a copy of a gamepad's state: the low bit of flags[3], say, sets control
 * bit 3. Other devices come back unchanged.
 */
#include <zoomfray/shell/lobby/device_state.hpp>

namespace zoomfray::shell::lobby {

DeviceState DeviceState::with_stick(StickFlags flags) const {
    DeviceState state = *this;
    if (device.kind != versus::device::Device::Kind::Gamepad) {
        return state;
    }
    for (unsigned bit = 0; bit < flags.size(); ++bit) {
        if ((flags[bit] & 1u) != 0) {
            state.controls = static_cast<std::uint16_t>(state.controls | (1u << bit));
        }
    }
    return state;
}

} // namespace zoomfray::shell::lobby
