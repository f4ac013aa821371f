/*
 * Reads the two keyboard sides and four gamepads into one DeviceState per device. The constructor
 * pairs each device with its action bindings and with control bindings built from the tables
 * below. read() then queries both sets against the current Controls, giving an action mask and a
 * 16-bit mask of held lobby controls. It reports what is held, not what was just pressed;
 * Lobby::update works out the presses.
 */
#include <zoomfray/shell/lobby/device_poll.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace zoomfray::shell::lobby {
namespace {

using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;
using versus::device::Control;
using versus::device::Device;

// Each pair ties a control number to a key. A number may repeat: Enter, NumpadEnter and Digit1
// share 4. Numbers 12 and 13 are in none of the three tables.
constexpr std::pair<std::uint8_t, Key> arrow_side[] = {
    {0, Key::ArrowLeft},   {1, Key::ArrowRight}, {2, Key::ArrowUp}, {3, Key::ArrowDown}, {4, Key::Enter},
    {4, Key::NumpadEnter}, {4, Key::Digit1},     {5, Key::Digit2},  {6, Key::Digit3},    {7, Key::KeyJ},
    {8, Key::KeyK},        {8, Key::Backspace},  {8, Key::Escape},  {9, Key::KeyL},      {10, Key::PageUp},
    {11, Key::PageDown},   {14, Key::Digit4},    {15, Key::Digit5},
};

constexpr std::pair<std::uint8_t, Key> letter_side[] = {
    {0, Key::KeyA},  {1, Key::KeyD},  {2, Key::KeyW},  {3, Key::KeyS},  {4, Key::Space},
    {5, Key::KeyR},  {6, Key::KeyT},  {7, Key::KeyF},  {8, Key::KeyG},  {9, Key::KeyH},
    {10, Key::KeyE}, {11, Key::KeyQ}, {14, Key::KeyU}, {15, Key::KeyI},
};

// Controls 6 and 15 have no button.
constexpr std::pair<std::uint8_t, GamepadButton> pad_buttons[] = {
    {0, GamepadButton::DPadLeft},    {1, GamepadButton::DPadRight},    {2, GamepadButton::DPadUp},
    {3, GamepadButton::DPadDown},    {4, GamepadButton::South},        {5, GamepadButton::RightThumb},
    {7, GamepadButton::West},        {8, GamepadButton::East},         {9, GamepadButton::North},
    {10, GamepadButton::LeftBumper}, {11, GamepadButton::RightBumper}, {14, GamepadButton::Select},
};

// Makes one button() call per pair, so a control with several keys gets several calls.
ControlBindings keys(std::span<const std::pair<std::uint8_t, Key>> table) {
    ControlBindings bindings;
    for (const auto &[number, key] : table) {
        bindings.button(Control{number}, ButtonSource::key(key));
    }
    return bindings;
}

} // namespace

ControlBindings control_bindings(Device device) {
    switch (device.kind) {
    case Device::Kind::ArrowKeys:
        return keys(arrow_side);
    case Device::Kind::LetterKeys:
        return keys(letter_side);
    case Device::Kind::Gamepad: {
        ControlBindings bindings;
        for (const auto &[number, button] : pad_buttons) {
            bindings.button(Control{number}, ButtonSource::gamepad_button(device.payload, button));
        }
        return bindings;
    }
    // A computer has no physical buttons, so it gets empty bindings.
    case Device::Kind::Computer:
        break;
    }
    return {};
}

DevicePoll::DevicePoll() {
    for (const Device device : {Device::arrow_keys(), Device::letter_keys(), Device::gamepad(0),
                                Device::gamepad(1), Device::gamepad(2), Device::gamepad(3)}) {
        // A device that offers no action bindings is left out, and read() then returns no state
        // for it.
        if (auto actions = device.bindings()) {
            devices.push_back(PolledDevice{device, std::move(*actions), control_bindings(device)});
        }
    }
}

std::vector<DeviceState> DevicePoll::read(const padmap::controls::Controls &controls) const {
    std::vector<DeviceState> states;
    states.reserve(devices.size());
    for (const PolledDevice &polled : devices) {
        DeviceState state{polled.device, versus::device::PlayerInput::read(controls, polled.actions).mask, 0};
        // Numbers stop at 15 because the held controls are collected in a 16-bit mask.
        for (std::uint8_t number = 0; number < 16; ++number) {
            const Control control{number};
            if (controls.button(polled.controls, control).held) {
                state.controls = static_cast<std::uint16_t>(state.controls | control.mask());
            }
        }
        states.push_back(state);
    }
    return states;
}

} // namespace zoomfray::shell::lobby
