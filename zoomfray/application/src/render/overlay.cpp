// The overlay pass: the screen's veil and menu layer, the level HUD, or the versus HUD and the match
// overlay.
#include <pictor/canvas.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/hud.hpp>
#include <zoomfray/ui/screens/screens.hpp>

#include "passes.hpp"

namespace zoomfray::render {

void draw_overlay_pass(pictor::Canvas &canvas, const ui::Fonts &fonts, const ui::screens::Frame &frame,
                       const shell::Shell &shell, Vector size) {
    const Overlay overlay = overlay_of(shell.screen);
    if (overlay.layer == Overlay::Layer::None) {
        return;
    }
    canvas.save();
    const float u = ui::layout::ui_scale(size);
    // The frame's view is the window divided by u, so this scale makes the screens fill the window
    // again.
    canvas.scale(u, u);
    switch (overlay.layer) {
    case Overlay::Layer::None:
        break;
    case Overlay::Layer::Menu:
        // The veil goes under the menu and over the world, at the strength overlay_of gives the
        // screen.
        ui::screens::draw_dim(canvas, frame, overlay.dim);
        ui::screens::draw(canvas, frame, shell);
        break;
    case Overlay::Layer::Hud:
        // The overlay switch hides the level and versus HUDs, but not the menus.
        if (shell.overlay) {
            ui::screens::draw_hud(canvas, frame, shell);
        }
        break;
    case Overlay::Layer::Versus:
        if (shell.overlay) {
            ui::screens::draw(canvas, frame, shell);
        }
        break;
    }
    // Restored before the match overlay, which works in window pixels and scales its tags itself;
    // under this scale they would be enlarged twice.
    canvas.restore();
    if (overlay.layer == Overlay::Layer::Versus && shell.versus) {
        draw_match_overlay(canvas, fonts, size, shell, *shell.versus);
    }
}

} // namespace zoomfray::render
