#pragma once
// The fourteen gameplay actions and their per-step reading.
#include <array>
#include <cstddef>
#include <cstdint>

#include <padmap/bindings.hpp>
#include <padmap/controls.hpp>

namespace zoomfray::input {

// A fighter's mask keeps Pause and Restart in swapped bits; see versus::device::bit_of.
enum class Action : std::uint8_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
    Jump = 4,
    Turn = 5,
    Flip = 6,
    Punch = 7,
    Kick = 8,
    Special = 9,
    LayerBack = 10,
    LayerFront = 11,
    Pause = 12,
    Restart = 13,
};

inline constexpr std::size_t action_count = 14;

// Every action in action order.
constexpr std::array<Action, action_count> all_actions() {
    std::array<Action, action_count> actions{};
    for (std::size_t i = 0; i < action_count; ++i) {
        actions[i] = static_cast<Action>(i);
    }
    return actions;
}

using ActionBindings = padmap::bindings::Bindings<Action>;

// Held, pressed and released of every action in one step; a plain value.
struct Input {
    std::array<padmap::controls::ButtonState, action_count> actions{};

    const padmap::controls::ButtonState &operator[](Action action) const {
        return actions[static_cast<std::size_t>(action)];
    }
    padmap::controls::ButtonState &operator[](Action action) {
        return actions[static_cast<std::size_t>(action)];
    }

    // Each action's state through one device's bindings.
    static Input read(const padmap::controls::Controls &controls, const ActionBindings &bindings);

    friend bool operator==(const Input &, const Input &) = default;
};

} // namespace zoomfray::input
