/*
 * Turns clock time into steps of length dt and runs the shell through them. update measures the
 * time since its last call, has plan_steps turn it into a step count and carries the leftover
 * over; each step then samples the controls once, reads menu and device input, hands devices and
 * view size to the shell, and updates it.
 */
#include <zoomfray/game/game.hpp>

#include <algorithm>

#include <zoomfray/game/steps.hpp>
#include <zoomfray/versus/device.hpp>

namespace zoomfray::game {
namespace {

padmap::controls::Controls game_controls() {
    auto controls = padmap::controls::Controls::create();
    controls.dead_zone = dead_zone;
    return controls;
}

// The single-player mask: keyboard device 0, keyboard device 1 (not in the editor) and gamepad 0.
std::uint16_t combined_mask(const std::vector<DeviceState> &devices, bool in_editor) {
    std::uint16_t mask = 0;
    for (const auto &device : devices) {
        const bool counts = device.kind == 0 || (device.kind == 1 && !in_editor) ||
                            (device.kind == DeviceState::gamepad_kind && device.index == 0);
        if (counts) {
            mask = static_cast<std::uint16_t>(mask | device.held);
        }
    }
    return mask;
}

} // namespace

Game::Game(std::unique_ptr<ShellOps> shell)
    : Game(std::move(shell), game_controls(), loopkit::steady_clock()) {}

Game::Game(std::unique_ptr<ShellOps> shell, padmap::controls::Controls controls,
           std::shared_ptr<loopkit::Clock> clock)
    : shell_(std::move(shell)), controls_(std::move(controls)), clock_(std::move(clock)),
      debug_bindings_(input::debug_toggle::bindings()) {
    // Set here as well, so that controls passed in by a caller get the same dead zone as those
    // from game_controls.
    controls_.dead_zone = dead_zone;
}

void Game::update(float dt) {
    const auto now = clock_->now();
    // The first call has no earlier time to measure from, so it counts as exactly one dt.
    const float elapsed = last_update_ ? loopkit::as_seconds(now - *last_update_) : dt;
    last_update_ = now;
    const auto plan = plan_steps(elapsed, leftover_, dt);
    leftover_ = plan.leftover;
    for (std::uint32_t i = 0; i < plan.steps; ++i) {
        step(dt);
    }
}

void Game::step(float dt) {
    controls_.update();
    sticks_.update(controls_);
    const bool in_editor = shell_->screen() == screen::editor;

    std::uint16_t menu_bits = shell_->read_menu(controls_);
    // The editor lets only the pause bit through. pending_menu_ is left untouched here, so it
    // waits for the first step outside the editor.
    if (in_editor) {
        menu_bits &= menu::pause;
    } else {
        menu_bits = static_cast<std::uint16_t>(menu_bits | pending_menu_);
        pending_menu_ = 0;
    }

    auto devices = shell_->poll_devices(controls_);
    for (auto &device : devices) {
        if (device.kind != DeviceState::gamepad_kind) {
            continue;
        }
        device.held = sticks_.device_held(versus::device::Device::gamepad(device.index), device.held);
        // Flags are asked for gamepads 0 to 3 only; higher indexes get a default set.
        const StickFlags flags = device.index <= 3 ? shell_->menu_stick_flags(device.index) : StickFlags{};
        device = with_stick(device, flags);
    }

    // Taken before devices is moved into the shell below. PlayerInput needs the last step's mask
    // too, so previous_buttons_ is replaced only after that call.
    const std::uint16_t combined = combined_mask(devices, in_editor);
    const auto single_player = versus::device::PlayerInput::input(combined, previous_buttons_);
    previous_buttons_ = combined;

    shell_->set_devices(std::move(devices));
    shell_->set_view_size(view_size_);

    for (const auto toggle :
         input::debug_toggle::in_step(controls_, debug_bindings_, shell_->debug_enabled(), in_editor)) {
        shell_->toggle_abilities(input::debug_toggle::mask(toggle));
        shell_->show_toast(input::debug_toggle::toast(toggle));
    }

    const auto request = shell_->update(menu_bits, single_player, dt, std::min(view_size_.x, view_size_.y));
    // None does not clear an earlier request, so one raised in the first of several steps survives
    // the update unless a later one replaces it.
    if (request != WindowRequest::None) {
        request_ = request;
    }
    controls_.end_frame();
}

} // namespace zoomfray::game
