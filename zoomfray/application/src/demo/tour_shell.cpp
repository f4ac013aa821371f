// The director's shell as the menu tour steps it.
#include <zoomfray/demo/tour.hpp>

#include <algorithm>

#include <zoomfray/demo/clock.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/shell/shell.hpp>

namespace zoomfray::demo::tour {

DirectorShell::DirectorShell(shell::Shell &shell, const options::Options &options)
    : shell_(shell), view_min_(static_cast<float>(std::min(options.width, options.height))) {}

shell::Request DirectorShell::step(ui::nav::MenuNav nav) {
    // The tour gives no device states: the lobby sees nobody join, press or move.
    shell_.set_devices({});
    return shell_.update(nav, input::Input{}, director::step_length, view_min_);
}

std::vector<audio::Played> DirectorShell::take_recorded() {
    return shell_.audio->take_recorded();
}

} // namespace zoomfray::demo::tour
