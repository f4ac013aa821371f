#pragma once
// What versus-run (and the shell-drive runs) print of a shell step, and the menu presses of --nav.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/nav.hpp>

namespace versusrun {

// "step N screen=NAME cursor=C cues=CUES toast=T": CUES as the recording audio gives them, the toast's
// text with control characters escaped, "-" without one.
std::string step_line(std::uint64_t step, const zoomfray::shell::Shell &shell, std::string_view cues);
// "end step N screen=NAME".
std::string end_line(std::uint64_t step, const zoomfray::shell::Shell &shell);
// "end step N screen=NAME volume=V effects=Q fullscreen=yes|no debug=yes|no fighter=ID": the end with the
// settings and the player's fighter.
std::string end_line_with_settings(std::uint64_t step, const zoomfray::shell::Shell &shell);
// "step N request=NAME" for a request other than None; empty for None.
std::string request_line(std::uint64_t step, zoomfray::shell::Request request);

// The menu actions pressed in one step.
struct Press {
    std::uint64_t step = 0;
    zoomfray::ui::nav::MenuNav nav;
    friend constexpr bool operator==(Press, Press) = default;
};

// "A+B…": one or more of Up, Down, Left, Right, Confirm, Back, Pause joined by "+"; the message names
// the text, escaped.
std::expected<zoomfray::ui::nav::MenuNav, std::string> parse_nav(std::string_view text);
// "K:A+B…": a step number and menu actions as parse_nav reads them.
std::expected<Press, std::string> parse_press(std::string_view text);

} // namespace versusrun
