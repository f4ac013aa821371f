// The world pass: the first of the editor's view, the versus world, the level world and the menu
// backdrop that applies.
#include <pictor/canvas.hpp>

#include "passes.hpp"

namespace zoomfray::render {

namespace {

bool editor_screen(shell::Screen screen) {
    return screen == shell::Screen::Editor || screen == shell::Screen::EditorTestPaused;
}

bool level_screen(shell::Screen screen) {
    return screen == shell::Screen::LevelPlay || screen == shell::Screen::LevelPaused ||
           screen == shell::Screen::LevelFinished;
}

bool versus_screen(shell::Screen screen) {
    return screen == shell::Screen::VersusPlay || screen == shell::Screen::VersusPaused ||
           screen == shell::Screen::VersusResults;
}

} // namespace

void draw_backdrop(pictor::Canvas &canvas, const fx::Fx &effects, Vector size) {
    canvas.reset_transform();
    effects.draw_backdrop(canvas, size);
}

void draw_world_pass(pictor::Canvas &canvas, const shell::Shell &shell, const fx::Fx &effects, Vector size) {
    if (shell.editor && editor_screen(shell.screen)) {
        shell.editor->render(canvas, size, shell.save.debug);
        return;
    }
    // A versus screen without a session shows the backdrop, as a level screen without a run does,
    // rather than whatever the canvas held from the last frame.
    if (versus_screen(shell.screen) && shell.versus) {
        draw_versus_world(canvas, shell, *shell.versus, effects, size);
        return;
    }
    if (level_screen(shell.screen) && shell.run) {
        draw_level_world(canvas, shell, *shell.run, effects, size);
        return;
    }
    draw_backdrop(canvas, effects, size);
}

} // namespace zoomfray::render
