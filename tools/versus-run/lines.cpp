#include "lines.hpp"

#include <array>
#include <charconv>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

namespace versusrun {

namespace {

using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

constexpr std::array<std::string_view, zoomfray::ui::nav::menu_action_count> action_names{
    "Up", "Down", "Left", "Right", "Confirm", "Back", "Pause"};

std::unexpected<std::string> bad(std::string_view text) {
    return std::unexpected(fmt::format(
        "--nav: expected STEP:ACTION[+ACTION…] with actions Up, Down, Left, Right, Confirm, Back or Pause, "
        "got '{}'",
        keepsake::printable(text)));
}

} // namespace

std::string step_line(std::uint64_t step, const zoomfray::shell::Shell &shell, std::string_view cues) {
    return fmt::format("step {} screen={} cursor={} cues={} toast={}\n", step,
                       zoomfray::shell::name(shell.screen), shell.menu_cursor, cues,
                       shell.toast ? keepsake::printable(*shell.toast) : "-");
}

std::string end_line(std::uint64_t step, const zoomfray::shell::Shell &shell) {
    return fmt::format("end step {} screen={}\n", step, zoomfray::shell::name(shell.screen));
}

std::expected<Press, std::string> parse_press(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return bad(text);
    }
    Press press;
    const std::string_view number = text.substr(0, colon);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), press.step);
    if (error != std::errc{} || end != number.data() + number.size()) {
        return bad(text);
    }
    std::string_view rest = text.substr(colon + 1);
    while (true) {
        const auto plus = rest.find('+');
        const std::string_view word = rest.substr(0, plus);
        std::size_t k = 0;
        while (k < action_names.size() && action_names[k] != word) {
            ++k;
        }
        if (k == action_names.size()) {
            return bad(text);
        }
        press.nav = press.nav | MenuNav::of(static_cast<MenuAction>(k));
        if (plus == std::string_view::npos) {
            break;
        }
        rest = rest.substr(plus + 1);
    }
    return press;
}

} // namespace versusrun
