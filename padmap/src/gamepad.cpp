/*
 * Converts between library and game buttons by their shared numbering and words the start-up
 * failure line.
 */
#include <padmap/gamepad.hpp>

namespace padmap::gamepad {

std::optional<source::GamepadButton> translate(Button button) {
    const auto value = static_cast<std::uint8_t>(button);
    if (value < source::gamepad_button_count) {
        // The first sixteen library buttons are laid out in GamepadButton order.
        return static_cast<source::GamepadButton>(value);
    }
    return std::nullopt;
}

// Undoes translate(). The cast needs the first sixteen values of both enumerations to stay equal,
// so reorder them only together.
Button library_button(source::GamepadButton button) {
    return static_cast<Button>(button);
}

std::string to_string(const StartError &error) {
    if (error.abrupt) {
        return "Gamepad support is unavailable: the gamepad library failed during initialisation";
    }
    return fmt::format("Failed to initialise the gamepad library: {}", error.detail);
}

} // namespace padmap::gamepad
