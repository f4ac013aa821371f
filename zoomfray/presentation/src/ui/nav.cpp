/*
 * Turns keys, gamepad buttons and left sticks into sets of menu actions. Keys and buttons go
 * through one binding table and are read afresh on each call. Sticks go through a separate object
 * that remembers which directions are held, so holding a stick gives one press and not a stream of
 * them.
 */
#include <zoomfray/ui/nav.hpp>

#include <utility>

#include <padmap/key.hpp>
#include <padmap/source.hpp>

namespace zoomfray::ui::nav {
namespace {

using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;

// Unfilled key slots are value-initialised and could equal a real key, so loops must stop at
// key_count.
struct Row {
    MenuAction action;
    std::array<Key, 4> keys; // the first `key_count`
    std::size_t key_count;
    GamepadButton button;
};

// Escape stands under both Back and Pause, so one press can report both actions and the caller has
// to choose.
constexpr Row rows[] = {
    {MenuAction::Up, {Key::ArrowUp, Key::KeyW}, 2, GamepadButton::DPadUp},
    {MenuAction::Down, {Key::ArrowDown, Key::KeyS}, 2, GamepadButton::DPadDown},
    {MenuAction::Left, {Key::ArrowLeft, Key::KeyA}, 2, GamepadButton::DPadLeft},
    {MenuAction::Right, {Key::ArrowRight, Key::KeyD}, 2, GamepadButton::DPadRight},
    {MenuAction::Confirm, {Key::Enter, Key::NumpadEnter, Key::Space}, 3, GamepadButton::South},
    {MenuAction::Back, {Key::Escape, Key::Backspace, Key::KeyK, Key::KeyG}, 4, GamepadButton::East},
    {MenuAction::Pause, {Key::Escape, Key::KeyP}, 2, GamepadButton::Start},
};

// The menu press of each half axis, in the flag order x negative, x positive, y negative, y positive.
constexpr MenuAction half_axis_actions[] = {MenuAction::Left, MenuAction::Right, MenuAction::Up,
                                            MenuAction::Down};

} // namespace

MenuNav MenuNav::of(std::span<const MenuAction> actions) {
    MenuNav nav;
    for (const MenuAction action : actions) {
        nav = nav | of(action);
    }
    return nav;
}

MenuNav MenuNav::read(const padmap::controls::Controls &controls, const Bindings &bindings) {
    MenuNav nav;
    // Walks the enum by number, so the actions must run from 0 to menu_action_count - 1 without
    // holes.
    for (unsigned k = 0; k < menu_action_count; ++k) {
        const auto action = static_cast<MenuAction>(k);
        if (controls.button(bindings, action).pressed) {
            nav = nav | of(action);
        }
    }
    return nav;
}

Bindings menu_bindings() {
    Bindings table;
    for (const Row &row : rows) {
        for (std::size_t k = 0; k < row.key_count; ++k) {
            const Key key = row.keys[k];
            table.button(row.action, ButtonSource::key(key));
        }
    }
    for (std::size_t pad = 0; pad < menu_stick_count; ++pad) {
        // Each row's button is bound once per pad, so any of the menu_stick_count pads can drive
        // the menu.
        for (const Row &row : rows) {
            table.button(row.action, ButtonSource::gamepad_button(pad, row.button));
        }
    }
    return table;
}

MenuStick::MenuStick() {
    for (std::size_t i = 0; i < menu_stick_count; ++i) {
        bindings_.stick(i, padmap::source::StickSource::gamepad_stick(i, padmap::source::StickSide::Left));
    }
}

MenuNav MenuStick::update(const padmap::controls::Controls &controls) {
    MenuNav pushed;
    for (std::size_t i = 0; i < menu_stick_count; ++i) {
        const auto v = controls.stick(bindings_, i);
        // Same order as half_axis_actions; negative y is Up. A diagonal push can give two presses
        // in one update.
        const float push[4] = {-v.x, v.x, -v.y, v.y};
        for (std::size_t half = 0; half < 4; ++half) {
            // A resting half axis must pass stick_press to count, a held one only has to stay
            // above stick_hold. With the hold level below the press level, jitter around one
            // threshold does not repeat the press.
            std::uint8_t &flag = flags_[i][half];
            // A comparison with NaN is false, so a stick that reads no number clears its flags.
            const bool now = flag != 0 ? push[half] > stick_hold : push[half] > stick_press;
            // Only the change from resting to held is reported; the flag must be stored after this
            // test.
            if (now && flag == 0) {
                pushed = pushed | MenuNav::of(half_axis_actions[half]);
            }
            flag = now ? 1 : 0;
        }
    }
    return pushed;
}

MenuStick::Flags MenuStick::flags(std::size_t stick) const {
    // An index out of range answers cleared flags instead of reading past the array.
    return stick < menu_stick_count ? flags_[stick] : Flags{};
}

} // namespace zoomfray::ui::nav
