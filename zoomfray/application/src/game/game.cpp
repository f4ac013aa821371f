/*
 * Runs the game in fixed steps and feeds each step its input. update() measures the real time
 * since the last call and lets plan_steps() turn it into whole steps, carrying the remainder in
 * leftover_. step() reads the controls, filters menu bits and sticks, hands the devices to the
 * shell and then advances it. Window events meet the steps through shared members: clicks arrive
 * in pending_menu_, and window requests leave through request_.
 */
#include <zoomfray/game/game.hpp>

#include <algorithm>

#include <zoomfray/game/steps.hpp>
#include <zoomfray/input/device.hpp>

namespace zoomfray::game {
namespace {

padmap::controls::Controls game_controls() {
    auto controls = padmap::controls::Controls::create();
    controls.dead_zone = dead_zone;
    return controls;
}

} // namespace

Game::Game(std::unique_ptr<ShellOps> shell)
    : Game(std::move(shell), game_controls(), loopkit::steady_clock()) {}

// Takes the controls and the clock from the caller; the dead zone is set here again so that
// controls built elsewhere use the same one.
Game::Game(std::unique_ptr<ShellOps> shell, padmap::controls::Controls controls,
           std::shared_ptr<loopkit::Clock> clock)
    : shell_(std::move(shell)), controls_(std::move(controls)), clock_(std::move(clock)),
      debug_bindings_(input::debug_toggle::bindings()) {
    controls_.dead_zone = dead_zone;
}

void Game::update(float dt) {
    const auto now = clock_->now();
    // The first call has no earlier time and counts as one dt. Steps are rounded, not truncated,
    // so the leftover can be negative: with dt 0.016 and 0.026 elapsed, 1.6 periods make 2 steps
    // and leave -0.006, provided max_steps allows two.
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
    if (in_editor) {
        // Ctrl+P toggles the play test in the editor; its P must not pause that test at once.
        menu_bits = control_held_ ? 0 : static_cast<std::uint16_t>(menu_bits & menu::pause);
    } else {
        menu_bits = static_cast<std::uint16_t>(menu_bits | pending_menu_);
        // Cleared by the first step that takes it, so one click does not act again when an update
        // runs several steps.
        pending_menu_ = 0;
    }

    auto devices = shell_->poll_devices(controls_);
    for (auto &device : devices) {
        const auto pad = device.device.gamepad_number();
        if (!pad) {
            continue;
        }
        device.actions = sticks_.device_held(device.device, device.actions);
        // The shell is asked for stick flags for pad numbers up to 3; a higher number gets empty
        // flags.
        const StickFlags flags = *pad <= 3 ? shell_->menu_stick_flags(*pad) : StickFlags{};
        device = device.with_stick(flags);
    }

    // In the editor the letter keys are its own, so only the first keyboard side plays.
    const auto single_player = single_input_.read(devices, in_editor);

    shell_->set_devices(std::move(devices));
    shell_->set_view_size(view_size_);

    for (const auto toggle :
         input::debug_toggle::in_step(controls_, debug_bindings_, shell_->debug_enabled(), in_editor)) {
        shell_->toggle_abilities(input::debug_toggle::mask(toggle));
        shell_->show_toast(input::debug_toggle::toast(toggle));
    }

    const auto request = shell_->update(menu_bits, single_player, dt, std::min(view_size_.x, view_size_.y));
    // None leaves an earlier step's request standing until input() collects it.
    if (request != WindowRequest::None) {
        request_ = request;
    }
    controls_.end_frame();
}

} // namespace zoomfray::game
