/*
 * Turns a gamepad button into its short text by using the enum's value as a table index, giving
 * empty text for values past the table.
 */
#include <padmap/source.hpp>

#include <array>

namespace padmap::source {

std::string_view label(GamepadButton button) {
    static constexpr std::array<std::string_view, gamepad_button_count> labels = {
        "A",     "B",     "X",     "Y",     "LB",    "RB",     "LT", "RT",
        "d-pad", "d-pad", "d-pad", "d-pad", "Start", "Select", "L3", "R3",
    };
    const auto index = static_cast<std::size_t>(button);
    return index < labels.size() ? labels[index] : std::string_view{};
}

} // namespace padmap::source
