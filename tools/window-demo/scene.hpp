#pragma once
// The window demo's scene: a square that the arrow keys (or the first gamepad) move, and a shell over it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <quadrel/vector.hpp>
#include <zoomfray/game/shell_ops.hpp>

namespace window_demo {

// Window pixels per second.
inline constexpr float speed = 480.0f;
// The square's side in pixels.
inline constexpr float side = 120.0f;

struct Scene {
    // The square's centre relative to the window centre, y downwards.
    quadrel::vector::Vector position;
    // Steps run so far.
    std::uint64_t steps = 0;
    // The view size the last step saw.
    quadrel::vector::Vector view;
    bool fullscreen = false;

    // One step: moves by the held directions, kept inside the view.
    void step(const zoomfray::input::Input &input, float dt, quadrel::vector::Vector view_size);
};

// The game shell's operations over the scene: the arrow keys and gamepad 0 move the square, Escape quits,
// F11 switches fullscreen, and after `max_steps` steps (when given) the demo quits by itself.
class Shell final : public zoomfray::game::ShellOps {
public:
    Shell(std::shared_ptr<Scene> scene, std::optional<std::uint64_t> max_steps);

    std::uint8_t screen() const override { return screen_; }
    void set_screen(std::uint8_t screen) override { screen_ = screen; }
    std::size_t cursor() const override { return cursor_; }
    void set_cursor(std::size_t cursor) override { cursor_ = cursor; }
    void set_screen_time(float) override {}
    std::uint16_t read_menu(const padmap::controls::Controls &controls) override;
    zoomfray::game::StickFlags menu_stick_flags(std::size_t) const override { return {}; }
    std::vector<zoomfray::game::DeviceState>
    poll_devices(const padmap::controls::Controls &controls) override;
    void set_devices(std::vector<zoomfray::game::DeviceState> devices) override {
        devices_ = std::move(devices);
    }
    void set_view_size(quadrel::vector::Vector size) override { view_ = size; }
    bool debug_enabled() const override { return false; }
    void toggle_abilities(std::uint8_t) override {}
    void show_toast(std::string) override {}
    zoomfray::game::WindowRequest update(std::uint16_t menu_bits, const zoomfray::input::Input &input,
                                         float dt, float view_min_side) override;
    std::optional<std::size_t> pointer_target(quadrel::vector::Vector, quadrel::vector::Vector) override {
        return std::nullopt;
    }
    bool lobby_point(std::size_t) override { return false; }
    std::uint16_t pointer_pressed(quadrel::vector::Vector, quadrel::vector::Vector) override { return 0; }
    void play_scaled(std::uint8_t, std::uint8_t, float) override {}
    bool has_editor() const override { return false; }
    bool editor_confirm_discard(std::string_view) override { return true; }
    bool editor_input(const hostloop::WindowEvent &, zoomfray::game::Modifiers,
                      quadrel::vector::Vector) override {
        return false;
    }
    std::string editor_title(std::string_view app_title) const override { return std::string(app_title); }

    const Scene &scene() const { return *scene_; }

private:
    std::shared_ptr<Scene> scene_;
    std::optional<std::uint64_t> max_steps_;
    std::uint8_t screen_ = zoomfray::game::screen::title;
    std::size_t cursor_ = 0;
    std::vector<zoomfray::game::DeviceState> devices_;
    quadrel::vector::Vector view_;
};

} // namespace window_demo
