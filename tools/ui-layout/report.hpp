#pragma once
// The screen layout of a view as text: rectangles, or what a point hits.
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace ui_layout {

// The arguments after the program name: W H KIND [ARGS…] [X Y]. KIND is `grid N`, `list SCREEN N CURSOR`,
// `stage N CURSOR`, `hud`, `slots` or `solo`. One "x y w h" line per rectangle (three decimals), list rows
// and stage cards led by their index; with a point, grid, list and stage print the index hit or "none".
// A bad command line gives the message to print after "Error: ".
std::expected<std::string, std::string> report(std::span<const std::string_view> args);

inline constexpr std::string_view usage =
    "Usage: ui-layout W H (grid N | list SCREEN N CURSOR | stage N CURSOR | hud | slots | solo) [X Y]\n";

} // namespace ui_layout
