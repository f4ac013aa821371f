// The level world of screens 3, 8 and 9: the cleared target and the level's sky, the parallax, the
// world with its characters, the checkpoint flags, the pad markers, the campaign combat, then the
// course effects and the characters' effects. A level run does not shake.
#include <array>
#include <span>

#include <pictor/canvas.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/render/pads.hpp>
#include <zoomfray/scene/markers.hpp>
#include <zoomfray/scene/world_scene.hpp>

#include "passes.hpp"

namespace zoomfray::render {

void draw_level_world(pictor::Canvas &canvas, const shell::Shell &shell, const run::Run &run,
                      const fx::Fx &effects, Vector size) {
    const Vector cleared = clear_size(canvas, size);
    canvas.clear_rect(0.0f, 0.0f, cleared.x, cleared.y, pictor::color::Color{1.0f, 1.0f, 1.0f, 1.0f});
    run.world.scenery.draw_sky(canvas, size.x, size.y);
    effects.draw_ambient(canvas, run, size);

    const float s = view_scale(size);
    const bool debug = shell.save.debug;
    const std::array<std::span<const character::Character>, 1> groups{run.characters};
    const kinema::transform::Transform view =
        scene::draw_world(canvas, run.world, run.camera, s, groups, debug);
    scene::draw_checkpoints(canvas, run.course, run.camera, s, shell.clock);
    for (const PadMarker &marker : pad_markers(run, s, shell.clock)) {
        draw_pad_marker(canvas, marker);
    }
    combat::draw::draw(canvas, run.combat, run.camera, s, shell.clock);
    if (debug) {
        combat::draw::draw_debug(canvas, run.combat, run.camera, s);
    }
    effects.draw_course(canvas, run, s);
    effects.draw_world(canvas, view, run.characters);
}

} // namespace zoomfray::render
