#pragma once
// The analogue sticks of the first four gamepads, turned into direction flags with hysteresis.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include <padmap/bindings.hpp>
#include <padmap/controls.hpp>
#include <zoomfray/input/device.hpp>

namespace zoomfray::input::stick {

// The positions in Pad::directions.
enum Direction : std::size_t {
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    RightStickLeft,
    RightStickRight,
    RightStickUp,
    RightStickDown,
};

// A flag that is set stays set beyond this much deflection; a clear one sets only beyond set_at.
inline constexpr float hold_at = 0.4f;
inline constexpr float set_at = 0.55f;

// The two sticks of one gamepad number.
struct Pad {
    padmap::bindings::Bindings<std::monostate> left;
    padmap::bindings::Bindings<std::monostate> right;
    // Left stick left, right, up, down; right stick left, right, up, down.
    std::array<bool, 8> directions{};

    explicit Pad(std::size_t gamepad);
};

inline constexpr std::size_t pad_count = 4;

struct Sticks {
    // Gamepad numbers 0 to 3, in order.
    std::array<Pad, pad_count> pads{Pad(0), Pad(1), Pad(2), Pad(3)};

    // Once per step, right after the controls' update.
    void update(const padmap::controls::Controls &controls);

    // The held mask with a gamepad's stick directions added: the left stick's four directions as
    // Left, Right, Up and Down, the right stick's up and down as LayerBack and LayerFront.
    // Other devices and gamepads past the fourth get the mask unchanged.
    std::uint16_t device_held(versus::device::Device device, std::uint16_t mask) const;
};

} // namespace zoomfray::input::stick
