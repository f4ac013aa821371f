#pragma once
// What the game loop needs of the game shell: its screens, menus, devices, pointer, editor and step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <hostloop/event.hpp>
#include <padmap/controls.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/input/modifiers.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/shell/request.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::game {

// The shell's screen numbers the loop tells apart.
namespace screen {
inline constexpr std::uint8_t title = std::to_underlying(shell::Screen::Title);
inline constexpr std::uint8_t fighter_select = std::to_underlying(shell::Screen::FighterSelect);
inline constexpr std::uint8_t editor = std::to_underlying(shell::Screen::Editor);
inline constexpr std::uint8_t editor_test_paused = std::to_underlying(shell::Screen::EditorTestPaused);
} // namespace screen

// The menu-action bits of a step.
namespace menu {
using ui::nav::MenuAction;
using ui::nav::MenuNav;
inline constexpr std::uint16_t up = MenuNav::of(MenuAction::Up).bits;
inline constexpr std::uint16_t down = MenuNav::of(MenuAction::Down).bits;
inline constexpr std::uint16_t left = MenuNav::of(MenuAction::Left).bits;
inline constexpr std::uint16_t right = MenuNav::of(MenuAction::Right).bits;
inline constexpr std::uint16_t confirm = MenuNav::of(MenuAction::Confirm).bits;
inline constexpr std::uint16_t back = MenuNav::of(MenuAction::Back).bits;
inline constexpr std::uint16_t pause = MenuNav::of(MenuAction::Pause).bits;
} // namespace menu

using WindowRequest = shell::Request;
using DeviceState = shell::lobby::DeviceState;
using StickFlags = shell::lobby::StickFlags;

class ShellOps {
public:
    virtual ~ShellOps() = default;

    virtual std::uint8_t screen() const = 0;
    virtual void set_screen(std::uint8_t screen) = 0;
    virtual std::size_t cursor() const = 0;
    virtual void set_cursor(std::size_t cursor) = 0;
    virtual void set_screen_time(float seconds) = 0;

    // This step's menu-action bits from the menu bindings and the menu stick.
    virtual std::uint16_t read_menu(const padmap::controls::Controls &controls) = 0;
    // The menu stick's four direction flags of gamepad 0 to 3.
    virtual StickFlags menu_stick_flags(std::size_t gamepad) const = 0;
    // One state per polled device, in poll order.
    virtual std::vector<DeviceState> poll_devices(const padmap::controls::Controls &controls) = 0;
    // Replaces the previous step's device states.
    virtual void set_devices(std::vector<DeviceState> devices) = 0;
    virtual void set_view_size(quadrel::vector::Vector size) = 0;

    // The save data's debug setting.
    virtual bool debug_enabled() const = 0;
    // XORs the mask into the ability byte of every character of the running level run, then of every fighter
    // of the running versus match.
    virtual void toggle_abilities(std::uint8_t mask) = 0;
    // Shows the toast and restarts its timer at 0.
    virtual void show_toast(std::string text) = 0;

    // One step of the shell.
    virtual WindowRequest update(std::uint16_t menu_bits, const input::Input &input, float dt,
                                 float view_min_side) = 0;

    // The menu row, fighter card or stage card under the pointer.
    virtual std::optional<std::size_t> pointer_target(quadrel::vector::Vector view,
                                                      quadrel::vector::Vector pointer) = 0;
    // Hands a hovered fighter card to the lobby; whether a choice or the cursor changed.
    virtual bool lobby_point(std::size_t card) = 0;
    // A primary-button press; the menu bits for the next step.
    virtual std::uint16_t pointer_pressed(quadrel::vector::Vector view, quadrel::vector::Vector pointer) = 0;
    virtual void play_scaled(std::uint8_t cue, std::uint8_t variant, float scale) = 0;

    virtual bool has_editor() const = 0;
    // True when the editor's document may be dropped (clean, discarded, or saved clean).
    virtual bool editor_confirm_discard(std::string_view dialog_title) = 0;
    // True when the editor is to be left for the title screen.
    virtual bool editor_input(const hostloop::WindowEvent &event, Modifiers modifiers,
                              quadrel::vector::Vector view) = 0;
    // The editor document's window title with the application title.
    virtual std::string editor_title(std::string_view app_title) const = 0;
};

} // namespace zoomfray::game
