/*
 * Turns held directions into movement of one square and key presses into window requests. The
 * shell's update passes the input and the last view size it was given to the scene's step, then
 * answers from the menu bits and the step count. read_menu and poll_devices only translate raw
 * controls, so their results have no effect here until they come back through update. The scene is
 * held by shared pointer, which lets its creator watch the position, step count and fullscreen
 * flag change.
 */
#include "scene.hpp"

#include <algorithm>

#include <zoomfray/input/device.hpp>

namespace window_demo {
namespace {

using zoomfray::input::Action;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::PlayerInput;

// Escape backs out (quit), F11 switches fullscreen; the demo needs no other menu action.
constexpr std::uint16_t fullscreen_bit = 0x80;

float keep_inside(float value, float view) {
    // The centre may go half the free space either way: a view of 1280 gives (1280 - 120) / 2 =
    // 580. A view smaller than the square gives 0, which centres it and keeps the lower bound of
    // std::clamp from exceeding the upper one.
    const float limit = std::max(0.0f, (view - side) / 2.0f);
    return std::clamp(value, -limit, limit);
}

} // namespace

void Scene::step(const zoomfray::input::Input &input, float dt, quadrel::vector::Vector view_size) {
    quadrel::vector::Vector direction;
    // Opposite keys held together cancel out. Each axis moves at full speed, so a diagonal covers
    // more distance than a straight line.
    direction.x = (input[Action::Right].held ? 1.0f : 0.0f) - (input[Action::Left].held ? 1.0f : 0.0f);
    direction.y = (input[Action::Down].held ? 1.0f : 0.0f) - (input[Action::Up].held ? 1.0f : 0.0f);
    position = position + direction * (speed * dt);
    // A view without a positive size sets no bounds; clamping to it would pin the square to the
    // centre.
    if (view_size.x > 0.0f && view_size.y > 0.0f) {
        position.x = keep_inside(position.x, view_size.x);
        position.y = keep_inside(position.y, view_size.y);
    }
    view = view_size;
    ++steps;
}

Shell::Shell(std::shared_ptr<Scene> scene, std::optional<std::uint64_t> max_steps)
    : scene_(std::move(scene)), max_steps_(max_steps) {}

std::uint16_t Shell::read_menu(const padmap::controls::Controls &controls) {
    std::uint16_t bits = 0;
    if (controls.pressed().contains(padmap::key::Key::Escape)) {
        bits |= zoomfray::game::menu::back;
    }
    if (controls.pressed().contains(padmap::key::Key::F11)) {
        bits |= fullscreen_bit;
    }
    return bits;
}

std::vector<zoomfray::game::DeviceState> Shell::poll_devices(const padmap::controls::Controls &controls) {
    std::vector<zoomfray::game::DeviceState> states;
    const Device devices[] = {Device::arrow_keys(), Device::gamepad(0)};
    for (const auto device : devices) {
        const auto bindings = device.bindings();
        // A device without bindings still gets its entry, with no action set.
        states.push_back(
            {.device = device,
             .actions = bindings ? PlayerInput::read(controls, *bindings).mask : std::uint16_t{0}});
    }
    return states;
}

zoomfray::game::WindowRequest Shell::update(std::uint16_t menu_bits, const zoomfray::input::Input &input,
                                            float dt, float) {
    // The step comes before the check, so it counts towards the limit: with a limit of 3 the third
    // update quits. Quitting also wins over a fullscreen switch in the same update.
    scene_->step(input, dt, view_);
    if ((menu_bits & zoomfray::game::menu::back) != 0 || (max_steps_ && scene_->steps >= *max_steps_)) {
        return zoomfray::game::WindowRequest::Quit;
    }
    if ((menu_bits & fullscreen_bit) != 0) {
        scene_->fullscreen = !scene_->fullscreen;
        return scene_->fullscreen ? zoomfray::game::WindowRequest::Fullscreen
                                  : zoomfray::game::WindowRequest::Windowed;
    }
    return zoomfray::game::WindowRequest::None;
}

} // namespace window_demo
