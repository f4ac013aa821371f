// The level run's HUD: the lesson panel of the tutorial or the campaign panels and layer hints, then
// the layer flash, the combat HUD and the player's card.
#include <zoomfray/ui/screens/hud.hpp>

#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/combat_hud.hpp>
#include <zoomfray/ui/screens/course_hud.hpp>
#include <zoomfray/ui/screens/layer_hints.hpp>
#include <zoomfray/ui/screens/lessons.hpp>
#include <zoomfray/ui/screens/player_card.hpp>

namespace zoomfray::ui::screens {

void draw_hud(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    if (!shell.run) {
        return;
    }
    const run::Run &run = *shell.run;
    if (shell.tutorial) {
        draw_lesson_panel(canvas, frame, shell.tutorial->step, shell.tutorial->advance_delay);
    } else {
        draw_course_panels(canvas, frame, shell);
        draw_hints(canvas, frame, run);
    }
    draw_layer_tint(canvas, {frame.width, frame.height}, run);
    draw_combat_hud(canvas, frame, run.combat.hud());
    draw_player_card(canvas, frame, shell, run);
}

} // namespace zoomfray::ui::screens
