#pragma once
// What the game loop needs of the game shell: its screens, menus, devices, pointer, editor and step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hostloop/event.hpp>
#include <padmap/controls.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/game/modifiers.hpp>
#include <zoomfray/input/action.hpp>

namespace zoomfray::game {

// The shell's screen numbers the loop tells apart.
namespace screen {
inline constexpr std::uint8_t title = 0;
inline constexpr std::uint8_t fighter_select = 1;
inline constexpr std::uint8_t editor = 12;
inline constexpr std::uint8_t editor_test_paused = 13;
} // namespace screen

// The menu-action bits of a step.
namespace menu {
inline constexpr std::uint16_t up = 0x01;
inline constexpr std::uint16_t down = 0x02;
inline constexpr std::uint16_t left = 0x04;
inline constexpr std::uint16_t right = 0x08;
inline constexpr std::uint16_t confirm = 0x10;
inline constexpr std::uint16_t back = 0x20;
inline constexpr std::uint16_t pause = 0x40;
} // namespace menu

// What the shell asks of the window after a step; carried out at the next window event.
enum class WindowRequest : std::uint8_t { Windowed = 0, Fullscreen = 1, None = 2, Quit = 3 };

// One polled device as the lobby sees it.
struct DeviceState {
    static constexpr std::uint8_t gamepad_kind = 2;

    std::uint8_t kind = 0;   // 0 and 1 the keyboard devices, 2 a gamepad, 3 a computer player
    std::uint8_t index = 0;  // the gamepad number
    std::uint16_t held = 0;  // held gameplay actions
    std::uint16_t lobby = 0; // held lobby controls

    friend constexpr bool operator==(DeviceState, DeviceState) = default;
};

// Four stick-direction flags, flag in bit 0 of each byte.
using StickFlags = std::array<std::uint8_t, 4>;

// A gamepad state with the four flags OR-ed into its lobby controls as bits 0 to 3; any other state
// unchanged.
DeviceState with_stick(DeviceState state, StickFlags flags);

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
