#pragma once
// The menu layer of the current screen, drawn over the backdrop or the world (and the dim, where the
// screen has one). Screens without a menu layer draw nothing here.
#include <zoomfray/ui/frame.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

void draw(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

} // namespace zoomfray::ui::screens
