// The overlay pass: the screen's veil and menu layer, the level HUD, or the versus HUD and the match
// overlay.
#include <pictor/canvas.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/hud.hpp>
#include <zoomfray/ui/screens/screens.hpp>

#include "passes.hpp"

namespace zoomfray::render {

void draw_overlay_pass(pictor::Canvas &canvas, const ui::Fonts &fonts, const ui::screens::Frame &frame,
                       const shell::Shell &shell) {
    const Overlay overlay = overlay_of(shell.screen);
    switch (overlay.layer) {
    case Overlay::Layer::None:
        return;
    case Overlay::Layer::Menu:
        ui::screens::draw_dim(canvas, frame, overlay.dim);
        ui::screens::draw(canvas, frame, shell);
        return;
    case Overlay::Layer::Hud:
        if (shell.overlay) {
            ui::screens::draw_hud(canvas, frame, shell);
        }
        return;
    case Overlay::Layer::Versus:
        if (shell.overlay) {
            ui::screens::draw(canvas, frame, shell);
        }
        if (shell.versus) {
            draw_match_overlay(canvas, fonts, {frame.width, frame.height}, shell, *shell.versus);
        }
        return;
    }
}

} // namespace zoomfray::render
