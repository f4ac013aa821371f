/*
 * Adds menu stick flags to a gamepad's lobby bits; only the lowest bit of each flag counts, and
 * bits already set stay set.
 */
#include <zoomfray/game/shell_ops.hpp>

namespace zoomfray::game {

DeviceState with_stick(DeviceState state, StickFlags flags) {
    if (state.kind != DeviceState::gamepad_kind) {
        return state;
    }
    for (unsigned bit = 0; bit < flags.size(); ++bit) {
        if ((flags[bit] & 1u) != 0) {
            state.lobby = static_cast<std::uint16_t>(state.lobby | (1u << bit));
        }
    }
    return state;
}

} // namespace zoomfray::game
