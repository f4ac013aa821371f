// Which screen draws which menu layer.
#include <zoomfray/ui/screens/screens.hpp>

#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>

namespace zoomfray::ui::screens {

void draw(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    switch (shell.screen) {
    case shell::Screen::VersusPlay:
        select::draw_versus(canvas, frame, shell);
        return;
    default:
        // The menus of the other screens are drawn by their own modules as they come.
        return;
    }
}

} // namespace zoomfray::ui::screens
