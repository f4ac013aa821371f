#pragma once
// The seven menu actions, the bit set of those pressed in one step, the default keys and pad buttons
// behind them, and the stick reader that turns pushed gamepad sticks into menu presses.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include <padmap/bindings.hpp>
#include <padmap/controls.hpp>

namespace zoomfray::ui::nav {

enum class MenuAction : std::uint8_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Confirm = 4,
    Back = 5,
    Pause = 6
};

inline constexpr unsigned menu_action_count = 7;

using Bindings = padmap::bindings::Bindings<MenuAction>;

// Bit k for the action of value k; bits 7 and up stay clear.
struct MenuNav {
    std::uint8_t bits = 0;

    static constexpr MenuNav of(MenuAction action) {
        return MenuNav{static_cast<std::uint8_t>(1u << static_cast<unsigned>(action))};
    }
    static constexpr MenuNav of(std::optional<MenuAction> action) { return action ? of(*action) : MenuNav{}; }
    static constexpr MenuNav of(std::initializer_list<MenuAction> actions) {
        MenuNav nav;
        for (const MenuAction action : actions) {
            nav.bits = static_cast<std::uint8_t>(nav.bits | of(action).bits);
        }
        return nav;
    }
    static MenuNav of(std::span<const MenuAction> actions);
    // The set of a step's raw bits; bits 7 and up are dropped.
    static constexpr MenuNav from_bits(std::uint16_t bits) {
        return MenuNav{static_cast<std::uint8_t>(bits & 0x7Fu)};
    }

    constexpr bool has(MenuAction action) const { return (bits & of(action).bits) != 0; }
    constexpr bool empty() const { return bits == 0; }

    friend constexpr MenuNav operator|(MenuNav a, MenuNav b) {
        return MenuNav{static_cast<std::uint8_t>(a.bits | b.bits)};
    }
    friend constexpr bool operator==(MenuNav, MenuNav) = default;

    // The actions pressed this step under the bindings; held and released play no part.
    static MenuNav read(const padmap::controls::Controls &controls, const Bindings &bindings);
};

// The default table: per action its keys, then per pad 0 to 3 its button; Escape is both Back and Pause.
Bindings menu_bindings();

// A stick direction sets above this push and stays set while the push is above `stick_hold`.
inline constexpr float stick_press = 0.55f;
inline constexpr float stick_hold = 0.4f;
inline constexpr std::size_t menu_stick_count = 4;

// Menu presses from the left sticks of gamepads 0 to 3, one per push: a stick must come back within
// `stick_hold` before the same direction presses again.
class MenuStick {
public:
    using StickBindings = padmap::bindings::Bindings<std::size_t>;
    // Per stick: x negative, x positive, y negative, y positive (left, right, up, down).
    using Flags = std::array<std::uint8_t, 4>;

    // All flags clear; stick i reads the left stick of gamepad i.
    MenuStick();

    // Updates the flags from this step's sticks and answers the directions newly pushed (Up, Down, Left,
    // Right only), OR-ed over the sticks.
    MenuNav update(const padmap::controls::Controls &controls);

    // The four flags of stick i (0 to 3), 1 where set; all clear for any other i.
    Flags flags(std::size_t stick) const;

private:
    StickBindings bindings_;
    std::array<Flags, menu_stick_count> flags_{};
};

} // namespace zoomfray::ui::nav
