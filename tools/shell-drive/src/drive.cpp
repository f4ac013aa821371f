#include <shelldrive/drive.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <versusrun/lines.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/input/script.hpp>

namespace shelldrive {
namespace {

namespace script = zoomfray::input::script;
using zoomfray::shell::Screen;
using zoomfray::shell::lobby::DeviceState;
using zoomfray::ui::nav::MenuNav;

// The step of the game at 60 steps a second, as versus-run takes it.
constexpr float step_length = 1.0f / 60.0f;

// A device's held actions in the bit order of a fighter's mask.
std::uint16_t fighter_mask(script::HeldMask held) {
    return zoomfray::versus::device::PlayerInput::from_input(script::input_of(held, 0)).mask;
}

// What the log compares from one step to the next.
struct Seen {
    Screen screen;
    std::size_t cursor;
    std::optional<std::string> toast;
    float toast_age;

    static Seen of(const zoomfray::shell::Shell &shell) {
        return {shell.screen, shell.menu_cursor, shell.toast, shell.toast_age};
    }
    // A toast shown again with the same text is a change too: its age started over instead of growing
    // by the step.
    bool differs(const Seen &before, float dt) const {
        return screen != before.screen || cursor != before.cursor || toast != before.toast ||
               (toast && toast_age < before.toast_age + 0.5f * dt);
    }
};

} // namespace

std::expected<void, std::string> drive(zoomfray::shell::Shell &shell, Recorders recorders,
                                       const Script &script_in, quadrel::vector::Vector view,
                                       const Sink &sink, const AfterStep &after_step) {
    const float dt = step_length;
    const float view_min = std::min(view.x, view.y);
    std::array<DeviceState, device_count> devices;
    for (std::size_t i = 0; i < device_count; ++i) {
        devices[i].device = device_of(i);
    }
    script::HeldMask before = 0;
    MenuNav pending; // the confirm of a pointer press, for the next step
    std::uint64_t step = 0;
    std::string out = versusrun::step_line(0, shell, recorders.audio.take_cues());

    for (const Command &command : script_in.commands) {
        if (const auto *set = std::get_if<SetDevice>(&command)) {
            devices[set->device].controls = set->controls;
            devices[set->device].actions = fighter_mask(set->actions);
            continue;
        }
        if (const auto *pointer = std::get_if<Pointer>(&command)) {
            if (shell.screen == Screen::Editor) {
                continue; // the editor takes the pointer as window events, which the driver has none of
            }
            if (pointer->press) {
                pending = pending | shell.pointer_pressed(view, pointer->position);
            } else {
                shell.pointer_moved(view, pointer->position);
            }
            continue;
        }
        const Steps &steps = std::get<Steps>(command);
        for (std::uint32_t k = 0; k < steps.steps; ++k) {
            ++step;
            const MenuNav nav = (k == 0 ? steps.nav : MenuNav{}) | pending;
            pending = {};
            const zoomfray::input::Input input = script::input_of(steps.held, before);
            before = steps.held;
            const Seen seen = Seen::of(shell);
            shell.view_size = view;
            shell.set_devices({devices.begin(), devices.end()});
            const zoomfray::shell::Request request = shell.update(nav, input, dt, view_min);
            const std::string cues = recorders.audio.take_cues();
            if (cues != "-" || Seen::of(shell).differs(seen, dt)) {
                out += versusrun::step_line(step, shell, cues);
            }
            out += versusrun::request_line(step, request);
            recorders.audio.updates.clear();
            if (recorders.effects != nullptr) {
                recorders.effects->forget();
            }
            if (after_step) {
                auto line = after_step(step);
                if (!line) {
                    sink(out);
                    return std::unexpected(std::move(line.error()));
                }
                out += *line;
            }
            if (out.size() > (1u << 16)) {
                sink(out);
                out.clear();
            }
        }
    }
    out += versusrun::end_line_with_settings(step, shell);
    sink(out);
    return {};
}

} // namespace shelldrive
