/*
 * Adapts one owned shell::Shell to the ShellOps interface, through which Game drives it. Simple
 * overrides forward to the shell, its lobby or its save, while menu and device reading goes
 * through helper objects held beside it. Input moves in separate stages: poll_devices returns the
 * device states and set_devices hands them to the shell, and read_menu returns bits that reach the
 * shell's step only when passed to update.
 */
#pragma once
// The game shell behind the loop: the shell's own menus, lobby, pointer, editor and step, with the menu
// bindings, the menu stick and the device poll that feed it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/game/shell_ops.hpp>
#include <zoomfray/shell/lobby/device_poll.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::game {

class LiveShell final : public ShellOps {
public:
    // `shell` is not null.
    explicit LiveShell(std::unique_ptr<shell::Shell> shell);

    shell::Shell &shell() { return *shell_; }
    const shell::Shell &shell() const { return *shell_; }

    // The screen crosses the interface as a plain number, so renumbering shell::Screen changes
    // what callers of ShellOps see.
    std::uint8_t screen() const override { return static_cast<std::uint8_t>(shell_->screen); }
    void set_screen(std::uint8_t screen) override;
    std::size_t cursor() const override { return shell_->menu_cursor; }
    void set_cursor(std::size_t cursor) override { shell_->menu_cursor = cursor; }
    void set_screen_time(float seconds) override { shell_->screen_clock = seconds; }

    // The menu bindings' presses OR the menu stick's new pushes.
    std::uint16_t read_menu(const padmap::controls::Controls &controls) override;
    // Answers from what stick_ already holds; no controls are passed, so the call samples nothing
    // new.
    StickFlags menu_stick_flags(std::size_t gamepad) const override { return stick_.flags(gamepad); }
    std::vector<DeviceState> poll_devices(const padmap::controls::Controls &controls) override {
        return poll_.read(controls);
    }
    void set_devices(std::vector<DeviceState> devices) override { shell_->set_devices(std::move(devices)); }
    void set_view_size(quadrel::vector::Vector size) override { shell_->view_size = size; }

    bool debug_enabled() const override { return shell_->save.debug; }
    void toggle_abilities(std::uint8_t mask) override { shell_->toggle_abilities(mask); }
    void show_toast(std::string text) override { shell_->show_toast(std::move(text)); }

    WindowRequest update(std::uint16_t menu_bits, const input::Input &input, float dt,
                         float view_min_side) override;

    std::optional<std::size_t> pointer_target(quadrel::vector::Vector view,
                                              quadrel::vector::Vector pointer) override {
        return shell_->pointer_target(view, pointer);
    }
    bool lobby_point(std::size_t card) override { return shell_->lobby.point(card); }
    std::uint16_t pointer_pressed(quadrel::vector::Vector view, quadrel::vector::Vector pointer) override {
        // Unwraps the press to raw bits, the same form that update takes as menu_bits.
        return shell_->pointer_pressed(view, pointer).bits;
    }
    void play_scaled(std::uint8_t cue, std::uint8_t variant, float scale) override;

    // The pointer alone decides: null means no editor, whatever the current screen is.
    bool has_editor() const override { return shell_->editor != nullptr; }
    bool editor_confirm_discard(std::string_view dialog_title) override;
    bool editor_input(const hostloop::WindowEvent &event, Modifiers modifiers,
                      quadrel::vector::Vector view) override;
    std::string editor_title(std::string_view app_title) const override;

private:
    // Dereferenced without a check throughout, hence the constructor's precondition; references
    // from shell() last only as long as this object.
    std::unique_ptr<shell::Shell> shell_;
    ui::nav::Bindings menu_bindings_;
    // Kept between reads, because a push counts as new only against the stick's earlier state.
    ui::nav::MenuStick stick_;
    shell::lobby::DevicePoll poll_;
};

} // namespace zoomfray::game
