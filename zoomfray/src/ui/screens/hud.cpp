// The level run's HUD.
#include <zoomfray/ui/screens/hud.hpp>

#include <zoomfray/shell/shell.hpp>

namespace zoomfray::ui::screens {

void draw_hud(pictor::Canvas &, const Frame &, const shell::Shell &) {
    // The lessons, keycaps, layer tint and combat HUD are drawn by their own modules as they come;
    // until then a level run shows no HUD.
}

} // namespace zoomfray::ui::screens
