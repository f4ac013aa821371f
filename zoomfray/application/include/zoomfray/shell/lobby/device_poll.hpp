#pragma once
// The polled devices with their gameplay and lobby-control bindings.
#include <utility>
#include <vector>

#include <padmap/bindings.hpp>
#include <padmap/controls.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>

namespace zoomfray::shell::lobby {

using ControlBindings = padmap::bindings::Bindings<zoomfray::versus::device::Control>;

// The lobby controls of a device: the keyboard sides' keys, a gamepad's buttons; none for a computer.
ControlBindings control_bindings(zoomfray::versus::device::Device device);

struct PolledDevice {
    zoomfray::versus::device::Device device;
    input::ActionBindings actions;
    ControlBindings controls;
};

struct DevicePoll {
    std::vector<PolledDevice> devices;

    // Keyboard side 0, keyboard side 1, gamepads 0 to 3, each with the bindings of its kind.
    DevicePoll();
    explicit DevicePoll(std::vector<PolledDevice> polled) : devices(std::move(polled)) {}

    // One state per polled device in poll order: its held actions and held controls.
    std::vector<DeviceState> read(const padmap::controls::Controls &controls) const;
};

} // namespace zoomfray::shell::lobby
