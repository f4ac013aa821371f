// The editor's view: the world as the game draws it, the play test's enemies and shots, the snapping
// grid and the course markers.
#include <zoomfray/editor/editor.hpp>

#include <array>
#include <span>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/scene/markers.hpp>
#include <zoomfray/scene/world_scene.hpp>

namespace zoomfray::editor {

void Editor::render(pictor::Canvas &canvas, quadrel::vector::Vector window, bool debug) const {
    const world::World &world = document.value();
    const float s = scene::view_scale(window);
    scene::draw_sky(canvas, world, window);
    const std::array<std::span<const character::Character>, 1> groups{characters};
    // While editing the characters show their body points.
    const kinema::transform::Transform view = scene::draw_world(canvas, world, camera, s, groups, editing_);
    if (!editing_) {
        combat::draw::draw(canvas, combat, camera, s, clock_);
        if (debug) {
            combat::draw::draw_debug(canvas, combat, camera, s);
        }
    }
    // The grid works in pixels from the window's top-left corner.
    points.render(canvas, world::view::ViewTransform{view.position + window * 0.5f, view.rotor}, window.x,
                  window.y, zoom);
    const course::Course course = course::Course::of(world);
    scene::draw_checkpoints(canvas, course, camera, s, clock_);
    scene::draw_goal(canvas, course, camera, s, clock_);
    if (world.markers.spawn) {
        scene::draw_spawn(canvas, *world.markers.spawn, camera, s);
    }
}

} // namespace zoomfray::editor
