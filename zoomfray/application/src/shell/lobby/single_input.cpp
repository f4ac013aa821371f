/*
 * Merges the devices that drive a single player into one Input. Arrow keys and gamepad 0 count,
 * letter keys unless first_side_only is set. Each call replaces the previous mask, so a second
 * read in one step compares the state with itself.
 */
#include <zoomfray/shell/lobby/single_input.hpp>

namespace zoomfray::shell::lobby {

input::Input SingleInput::read(std::span<const DeviceState> states, bool first_side_only) {
    using Kind = versus::device::Device::Kind;
    std::uint16_t mask = 0;
    for (const DeviceState &state : states) {
        const bool counts = state.device.kind == Kind::ArrowKeys ||
                            (state.device.kind == Kind::LetterKeys && !first_side_only) ||
                            state.device == versus::device::Device::gamepad(0);
        if (counts) {
            mask = static_cast<std::uint16_t>(mask | state.actions);
        }
    }
    const input::Input result = versus::device::PlayerInput::input(mask, previous);
    previous = mask;
    return result;
}

} // namespace zoomfray::shell::lobby
