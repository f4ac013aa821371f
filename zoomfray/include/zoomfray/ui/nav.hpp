#pragma once
// The seven menu actions and the bit set of those pressed in one step.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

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
};

} // namespace zoomfray::ui::nav
