#pragma once
// The window titles: the game's, and the application text the editor joins to its document's title.
#include <string_view>

namespace zoomfray::shell {

inline constexpr std::string_view app_title = "Zoomfray";
inline constexpr std::string_view editor_app_title = "Zoomfray — Level Editor";

} // namespace zoomfray::shell
