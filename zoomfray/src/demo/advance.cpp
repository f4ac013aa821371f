// One captured frame's worth of shell steps, with the recorded cues stamped by their clip time.
#include <zoomfray/demo/director.hpp>

#include <algorithm>

#include <zoomfray/demo/clock.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::demo::director {

void Director::advance(std::uint32_t start_step, bool first, Record &record) {
    const std::uint32_t steps = sub_steps(options.fps);
    const float view_min = std::min(shell.view_size.x, shell.view_size.y);
    for (std::uint32_t j = 0; j < steps; ++j) {
        if (shell.versus) {
            // Only scripted fighters take device input; every fighter of these clips is a CPU player.
            shell.devices.clear();
        }
        const ui::nav::MenuNav nav =
            first && j == 0 ? ui::nav::MenuNav::of(ui::nav::MenuAction::Confirm) : ui::nav::MenuNav{};
        shell.update(nav, input::Input{}, step_length, view_min);
        for (const audio::Played &played : shell.audio->take_recorded()) {
            record.sounds.emplace_back(clip_time(start_step + j), played);
        }
    }
}

} // namespace zoomfray::demo::director
