// One captured frame's worth of shell steps: the puppets' input, the cinematic camera's slowed time and
// its watch over each step, and the recorded cues stamped by their clip time.
#include <zoomfray/demo/director.hpp>

#include <algorithm>

#include <zoomfray/demo/cinematic.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::demo::director {

void Director::advance(std::uint32_t start_step, bool first, cinematic::Cinematic *cinematic,
                       Record &record) {
    const std::uint32_t steps = sub_steps(options.fps);
    const float view_min = std::min(shell.view_size.x, shell.view_size.y);
    for (std::uint32_t j = 0; j < steps; ++j) {
        const float length = cinematic != nullptr ? step_length * cinematic->time_scale() : step_length;
        drive_puppets();
        const ui::nav::MenuNav nav =
            first && j == 0 ? ui::nav::MenuNav::of(ui::nav::MenuAction::Confirm) : ui::nav::MenuNav{};
        shell.update(nav, input::Input{}, length, view_min);
        if (cinematic != nullptr && shell.versus) {
            const auto &match = shell.versus->match;
            cinematic->observe(match.events, match);
            cinematic->follow(cinematic::framing_points(match), shell.versus->camera, shell.view_size,
                              step_length);
            cinematic->tick();
        }
        for (const audio::Played &played : shell.audio->take_recorded()) {
            record.sounds.emplace_back(clip_time(start_step + j), played);
        }
    }
}

} // namespace zoomfray::demo::director
