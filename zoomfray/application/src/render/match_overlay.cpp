// The match overlay of screen 4: the intro's frames, tags and overlay, or the pane badges of a split,
// then the outro on top.
#include <limits>

#include <pictor/canvas.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/outro_draw.hpp>
#include <zoomfray/ui/layout/rect.hpp>

#include "passes.hpp"

namespace zoomfray::render {

namespace draw_intro = ui::intro::draw;

void draw_match_overlay(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size,
                        const shell::Shell &shell, const shell::versus::VersusSession &session) {
    // A session with an intro never reaches the split's badges, whereas the outro is tested on its
    // own and can lie over either.
    if (session.intro) {
        const ui::intro::MatchIntro &intro = *session.intro;
        const ui::intro::shot::Shot shot = intro.camera(size);
        const ui::intro::IntroOverlay values = intro.overlay();
        draw_intro::draw_frames(canvas, size, intro, shot);
        if (values.tags) {
            // Placed in window pixels, drawn at the interface's scale about the origin.
            const float u = ui::layout::ui_scale(size);
            // The points come in window pixels, but the canvas is scaled by u before the tags are
            // drawn, so each is divided by u first. With u at 2, a point at x 300 becomes 150 and
            // lands on 300 again.
            std::vector<Vector> points = draw_intro::tag_positions(shot, size, view_scale(size),
                                                                   intro.stage.spawns, intro.stage.height);
            for (Vector &p : points) {
                p = p / u;
            }
            canvas.save();
            canvas.scale(u, u);
            draw_intro::draw_tags(canvas, fonts, intro, points, values.tags_time);
            canvas.restore();
        }
        // One entry per fighter in match order, null for a fighter whose id is not in the roster.
        const std::vector<const vellum::Shapes *> portraits = fighter_shapes(shell.fighters, session.match);
        draw_intro::draw_overlay(canvas, fonts, size, intro, portraits, values, intro.clock);
    } else if (auto split = session.split_shot(size)) {
        draw_intro::draw_pane_badges(canvas, fonts, size, ui::intro::shot::Shot{std::move(*split)});
    }
    if (session.outro) {
        // Without a top from hud_cards_top, as when the HUD is switched off, infinity stands in: a
        // limit that no finite height reaches.
        ui::intro::outro::draw_outro(canvas, fonts, size, *session.outro, session.outro->overlay(),
                                     hud_cards_top(shell, size).value_or(std::numeric_limits<float>::infinity()));
    }
}

} // namespace zoomfray::render
