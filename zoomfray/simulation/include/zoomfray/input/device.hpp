#pragma once
// The devices that can control a fighter, their gameplay bindings, and a fighter's 16-bit input mask.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include <padmap/controls.hpp>
#include <zoomfray/input/action.hpp>

namespace zoomfray::versus::device {

enum class Level : std::uint8_t { Easy = 0, Normal = 1, Hard = 2 };

// "Easy", "Normal", "Hard".
std::string_view to_string(Level level);

// A device: a kind byte and a payload byte (the pad index of a gamepad, the level of a computer player).
struct Device {
    enum class Kind : std::uint8_t { ArrowKeys = 0, LetterKeys = 1, Gamepad = 2, Computer = 3 };

    Kind kind = Kind::ArrowKeys;
    std::uint8_t payload = 0;

    static constexpr Device arrow_keys() { return {Kind::ArrowKeys, 0}; }
    static constexpr Device letter_keys() { return {Kind::LetterKeys, 0}; }
    static constexpr Device gamepad(std::uint8_t pad) { return {Kind::Gamepad, pad}; }
    static constexpr Device computer(Level level) {
        return {Kind::Computer, static_cast<std::uint8_t>(level)};
    }

    // The pad index of a gamepad device.
    std::optional<std::uint8_t> gamepad_number() const;
    // The level of a computer player; none for other kinds or a payload that names no level.
    std::optional<Level> level() const;

    // The device's gameplay bindings, built fresh in table order; none for a computer player.
    std::optional<input::ActionBindings> bindings() const;

    // The keyboard sides ignore the payload; other kinds compare it too.
    friend constexpr bool operator==(Device a, Device b) {
        if (a.kind != b.kind) {
            return false;
        }
        return a.kind == Kind::ArrowKeys || a.kind == Kind::LetterKeys || a.payload == b.payload;
    }
};

// One lobby control: a number 0 to 15, a bit of the lobby's controls mask.
struct Control {
    std::uint8_t number = 0;

    // The control's bit; 0 for a number outside the mask.
    constexpr std::uint16_t mask() const {
        return number < 16 ? static_cast<std::uint16_t>(1u << number) : std::uint16_t{0};
    }
    friend constexpr bool operator==(Control, Control) = default;
};

// The bit of an action in a fighter's mask. The one place that swaps Pause and Restart:
// action k is bit k for k below 12, Pause (12) is bit 13 and Restart (13) is bit 12.
constexpr unsigned bit_of(input::Action action) {
    switch (action) {
    case input::Action::Pause:
        return 13;
    case input::Action::Restart:
        return 12;
    default:
        return static_cast<unsigned>(action);
    }
}

constexpr std::uint16_t mask_of(input::Action action) {
    return static_cast<std::uint16_t>(1u << bit_of(action));
}

// A fighter's input of one frame: the mask of held actions.
struct PlayerInput {
    std::uint16_t mask = 0;

    // The held actions of this step through the bindings; bits 14 and 15 stay clear.
    static PlayerInput read(const padmap::controls::Controls &controls,
                            const input::ActionBindings &bindings);
    // The mask of the held actions of an input.
    static PlayerInput from_input(const input::Input &input);
    // Number n sets bit n mod 32; numbers that land on bit 16 or higher set nothing.
    static PlayerInput of(std::initializer_list<std::uint32_t> numbers);
    // Per action: held = its bit now, pressed = now and not before, released = before and not now.
    static input::Input input(std::uint16_t mask, std::uint16_t previous);

    bool holds(input::Action action) const { return (mask & mask_of(action)) != 0; }
    friend constexpr bool operator==(PlayerInput, PlayerInput) = default;
};

} // namespace zoomfray::versus::device

template <> struct std::hash<zoomfray::versus::device::Control> {
    std::size_t operator()(zoomfray::versus::device::Control control) const noexcept {
        return control.number;
    }
};

template <> struct fmt::formatter<zoomfray::versus::device::Level> : fmt::formatter<std::string_view> {
    auto format(zoomfray::versus::device::Level level, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(zoomfray::versus::device::to_string(level), ctx);
    }
};
