/*
 * Turns shell steps into the lines the tools print and reads the text of menu presses. The
 * printing functions only format the state they are given and end each line with a newline. In the
 * other direction parse_press splits off the step number and hands the rest to parse_nav, which
 * looks each word up in a name table and joins the actions into one MenuNav. Both parsers take the
 * whole text or refuse it.
 */
#include <versusrun/lines.hpp>

#include <array>
#include <charconv>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/fx/quality.hpp>

namespace versusrun {

namespace {

using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

// parse_nav casts an index in this table to MenuAction, so the names must stand in the order of
// the enum. A missing name would leave an empty one at the end, which the empty word in "Up+"
// would match.
constexpr std::array<std::string_view, zoomfray::ui::nav::menu_action_count> action_names{
    "Up", "Down", "Left", "Right", "Confirm", "Back", "Pause"};

std::unexpected<std::string> bad(std::string_view text) {
    return std::unexpected(fmt::format(
        "--nav: expected STEP:ACTION[+ACTION…] with actions Up, Down, Left, Right, Confirm, Back or Pause, "
        "got '{}'",
        keepsake::printable(text)));
}

std::string_view yes_no(bool value) {
    return value ? "yes" : "no";
}

std::string_view request_name(zoomfray::shell::Request request) {
    using zoomfray::shell::Request;
    switch (request) {
    case Request::Windowed:
        return "Windowed";
    case Request::Fullscreen:
        return "Fullscreen";
    case Request::None:
        return "None";
    case Request::Quit:
        return "Quit";
    }
    // Reached only for a value that matches no case; the switch has no default, so a compiler can
    // warn about an enumerator left out.
    return "None";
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

std::string end_line_with_settings(std::uint64_t step, const zoomfray::shell::Shell &shell) {
    // An index past the end, as with an empty fighter list, prints "-" instead of reading outside
    // the list.
    const std::string_view fighter =
        shell.fighter < shell.fighters.size() ? std::string_view(shell.fighters[shell.fighter].id) : "-";
    // The quality is read from the effect state, which must exist, and the other settings from the
    // save.
    return fmt::format("end step {} screen={} volume={:.2f} effects={} fullscreen={} debug={} fighter={}\n",
                       step, zoomfray::shell::name(shell.screen), shell.save.volume,
                       zoomfray::fx::to_string(shell.fx->quality()), yes_no(shell.save.fullscreen),
                       yes_no(shell.save.debug), fighter);
}

std::string request_line(std::uint64_t step, zoomfray::shell::Request request) {
    // The empty result lets a caller append the line without testing the request first.
    if (request == zoomfray::shell::Request::None) {
        return {};
    }
    return fmt::format("step {} request={}\n", step, request_name(request));
}

std::expected<MenuNav, std::string> parse_nav(std::string_view text) {
    // Quotes the whole text, not just the word that failed.
    const auto refused = [&] {
        return std::unexpected(fmt::format("expected menu actions Up, Down, Left, Right, Confirm, Back or "
                                           "Pause joined by '+', got '{}'",
                                           keepsake::printable(text)));
    };
    MenuNav nav;
    std::string_view rest = text;
    while (true) {
        const auto plus = rest.find('+');
        // Without a "+" the position is npos and substr takes all that is left, the last word.
        const std::string_view word = rest.substr(0, plus);
        std::size_t k = 0;
        while (k < action_names.size() && action_names[k] != word) {
            ++k;
        }
        if (k == action_names.size()) {
            return refused();
        }
        // Joining is a union, so a repeated action as in "Confirm+Confirm" counts once.
        nav = nav | MenuNav::of(static_cast<MenuAction>(k));
        if (plus == std::string_view::npos) {
            return nav;
        }
        // After a trailing "+" the rest is empty; the next round finds no such name and refuses
        // the text.
        rest = rest.substr(plus + 1);
    }
}

std::expected<Press, std::string> parse_press(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return bad(text);
    }
    Press press;
    const std::string_view number = text.substr(0, colon);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), press.step);
    // from_chars takes no leading space or sign for an unsigned number and reports overflow; the
    // end check refuses digits followed by something else, as in "5x:Up".
    if (error != std::errc{} || end != number.data() + number.size()) {
        return bad(text);
    }
    const auto nav = parse_nav(text.substr(colon + 1));
    if (!nav) {
        // The message of parse_nav is replaced by one that names the option and quotes the step
        // too.
        return bad(text);
    }
    press.nav = *nav;
    return press;
}

} // namespace versusrun
