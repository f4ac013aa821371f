/*
 * Turns the devices' held actions into one input mask per fighter. The result follows the order of
 * the match's fighters, so callers may pair the two by index.
 */
#include <zoomfray/shell/versus/inputs.hpp>

#include <algorithm>

namespace zoomfray::shell::versus {

std::vector<zoomfray::versus::device::PlayerInput>
device_inputs(const zoomfray::versus::battle::Match &match, std::span<const lobby::DeviceState> devices) {
    std::vector<zoomfray::versus::device::PlayerInput> inputs;
    inputs.reserve(match.fighters.size());
    for (const auto &fighter : match.fighters) {
        const auto found = std::ranges::find(devices, fighter.control, &lobby::DeviceState::device);
        // A fighter whose device is missing from the list gets mask 0.
        const std::uint16_t held = found == devices.end() ? 0 : found->actions;
        inputs.push_back({static_cast<std::uint16_t>(held & fighter_actions)});
    }
    return inputs;
}

} // namespace zoomfray::shell::versus
