#pragma once
// The inputs that drive button actions and stick keys.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include <padmap/key.hpp>

namespace padmap::source {

enum class GamepadButton : std::uint8_t {
    South = 0,
    East = 1,
    West = 2,
    North = 3,
    LeftBumper = 4,
    RightBumper = 5,
    LeftTrigger = 6,
    RightTrigger = 7,
    DPadUp = 8,
    DPadDown = 9,
    DPadLeft = 10,
    DPadRight = 11,
    Start = 12,
    Select = 13,
    LeftThumb = 14,
    RightThumb = 15,
};

inline constexpr std::size_t gamepad_button_count = 16;

// The name the game's screen texts use for the button ("A", "LB", "d-pad", "Start", "L3").
std::string_view label(GamepadButton button);

enum class StickSide : std::uint8_t { Left, Right };

// Button b of gamepad n; n is a position in the controls' list of connected pads, not a device identity.
struct GamepadButtonInput {
    std::size_t gamepad = 0;
    GamepadButton button = GamepadButton::South;
    friend constexpr bool operator==(GamepadButtonInput, GamepadButtonInput) = default;
};

// One input that drives a button action: a keyboard key or a gamepad button.
struct ButtonSource {
    std::variant<key::Key, GamepadButtonInput> kind;

    static constexpr ButtonSource key(key::Key k) { return {k}; }
    static constexpr ButtonSource gamepad_button(std::size_t gamepad, GamepadButton button) {
        return {GamepadButtonInput{gamepad, button}};
    }
    friend constexpr bool operator==(const ButtonSource &, const ButtonSource &) = default;
};

// One stick of gamepad n.
struct GamepadStick {
    std::size_t gamepad = 0;
    StickSide side = StickSide::Left;
    friend constexpr bool operator==(GamepadStick, GamepadStick) = default;
};

// One input that drives a stick key; a gamepad stick is its only kind.
struct StickSource {
    GamepadStick stick;

    static constexpr StickSource gamepad_stick(std::size_t gamepad, StickSide side) {
        return {GamepadStick{gamepad, side}};
    }
    friend constexpr bool operator==(StickSource, StickSource) = default;
};

} // namespace padmap::source
