// The puppets of a versus clip at play: one device state per active puppet each step, and a charge
// that has arrived handed over to a CPU player.
#include <zoomfray/demo/director.hpp>

#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/versus/bot.hpp>

namespace zoomfray::demo::director {

namespace {

using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;

} // namespace

// The keyboard devices compare equal whatever their index, so slots past the keyboards each get a
// gamepad of their own: two scripted fighters never read one device.
Device scripted_device(std::size_t slot) {
    switch (slot) {
    case 0:
        return Device::arrow_keys();
    case 1:
        return Device::letter_keys();
    default:
        return Device::gamepad(static_cast<std::uint8_t>(slot - 2));
    }
}

// A charge that arrived in an earlier step goes to a CPU player first, so its fighter holds nothing
// on the step it arrives and the bot plays from the next one.
void Director::drive_puppets() {
    if (!shell.versus) {
        return;
    }
    auto &match = shell.versus->match;
    bool handed = false;
    for (const auto &[slot, puppet] : puppets) {
        if (!puppet.arrived() || slot >= match.fighters.size()) {
            continue;
        }
        auto &control = match.fighters[slot].control;
        if (control.kind != Device::Kind::Computer) {
            control = Device::computer(slot < cpu_levels.size() ? cpu_levels[slot] : Level::Hard);
            handed = true;
        }
    }
    if (handed) {
        shell.versus->bots = zoomfray::versus::bot::Bots::for_match(match, bot_seed);
    }
    shell.devices.clear();
    for (auto &[slot, puppet] : puppets) {
        if (!puppet.arrived()) {
            const runner::Mask held = puppet.think(match, slot);
            shell.devices.push_back(shell::lobby::DeviceState{scripted_device(slot), held, 0});
        }
    }
}

} // namespace zoomfray::demo::director
