#pragma once
// The in-play HUD of a level run, drawn over the level world while the HUD flag is on.
#include <zoomfray/ui/frame.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

void draw_hud(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

} // namespace zoomfray::ui::screens
