// Which screen draws which menu layer.
#include <zoomfray/ui/screens/screens.hpp>

#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/menus.hpp>
#include <zoomfray/ui/screens/select/lobby.hpp>
#include <zoomfray/ui/screens/select/results.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>

namespace zoomfray::ui::screens {

// Runs one branch for the shell's current screen. There is no default case, so a compiler that
// checks switches over enums can point out a new screen that has no branch here.
void draw(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    using shell::Screen;
    switch (shell.screen) {
    case Screen::Title:
        draw_title(canvas, frame, shell);
        return;
    case Screen::FighterSelect:
        select::draw_select(canvas, frame, shell);
        return;
    case Screen::StageSelect:
        // Stage select is one screen with two lists; the shell's state decides whether arenas or
        // levels are shown.
        if (lists_arenas(shell)) {
            draw_arena_select(canvas, frame, shell);
        } else {
            draw_level_select(canvas, frame, shell);
        }
        return;
    case Screen::VersusPlay:
        select::draw_versus(canvas, frame, shell);
        return;
    // The three pause screens share one drawing, which finds its menu through the shell's current
    // screen.
    case Screen::VersusPaused:
    case Screen::LevelPaused:
    case Screen::EditorTestPaused:
        draw_paused(canvas, frame, shell);
        return;
    case Screen::VersusResults:
        select::draw_versus_results(canvas, frame, shell);
        // The menu comes after the results so that it lies on top where the two overlap.
        draw_menu_list(canvas, frame, shell, Screen::VersusResults);
        return;
    case Screen::ArcadeResults:
        select::draw_arcade_results(canvas, frame, shell);
        draw_menu_list(canvas, frame, shell, Screen::ArcadeResults);
        return;
    case Screen::LevelFinished:
        draw_level_finished(canvas, frame, shell);
        return;
    case Screen::Settings:
        draw_settings(canvas, frame, shell);
        return;
    case Screen::Credits:
        draw_credits(canvas, frame, shell);
        return;
    // These two have no menu layer, so nothing is drawn for them here.
    case Screen::LevelPlay:
    case Screen::Editor:
        return;
    }
}

} // namespace zoomfray::ui::screens
