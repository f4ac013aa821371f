#pragma once
// The fighters' inputs of one versus step from the polled devices.
#include <span>
#include <vector>

#include <zoomfray/input/device.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

// Pause and restart never reach a fighter.
inline constexpr std::uint16_t fighter_actions =
    static_cast<std::uint16_t>(~(zoomfray::versus::device::mask_of(input::Action::Pause) |
                                 zoomfray::versus::device::mask_of(input::Action::Restart)));

// Per fighter, in fighter order: the held actions of the first device state whose device is the
// fighter's control (the keyboard sides by kind alone), pause and restart cleared; 0 without one.
std::vector<zoomfray::versus::device::PlayerInput> device_inputs(const zoomfray::versus::battle::Match &match,
                                                                 std::span<const lobby::DeviceState> devices);

} // namespace zoomfray::shell::versus
