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

// The menu actions pressed in one step.
struct Press {
    std::uint64_t step = 0;
    zoomfray::ui::nav::MenuNav nav;
    friend constexpr bool operator==(Press, Press) = default;
};

// "K:A+B…": a step number and one or more of Up, Down, Left, Right, Confirm, Back, Pause joined by "+".
std::expected<Press, std::string> parse_press(std::string_view text);

} // namespace versusrun
