/*
 * Chooses a place for a figure, then paints the world centred on it at scale 1, adding the figure
 * through the per-layer callback of draw_still. Layers nearer than the figure's are painted
 * afterwards and can cover it.
 */
#include <zoomfray/scene/figure_still.hpp>

#include <pictor/canvas.hpp>
#include <pictor_forms/prepared.hpp>
#include <zoomfray/scene/still.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::scene {

// The spawn marker wins over the arena's first spawn; with neither, a default marker is returned.
world::markers::Marker figure_place(const world::World &world) {
    if (world.markers.spawn) {
        return *world.markers.spawn;
    }
    if (!world.arena.spawns.empty()) {
        return world.arena.spawns.front();
    }
    return {};
}

void draw_figure_still(pictor::Canvas &canvas, const world::World &world, const world::markers::Marker &place,
                       pictor_forms::prepared::Prepared &figure) {
    const Still still{place.position, 1.0f, static_cast<float>(place.layer)};
    draw_still(canvas, world, still, [&](std::size_t layer, const world::view::ViewTransform &view) {
        if (layer != place.layer) {
            return;
        }
        const auto at = view.apply(place.position);
        const float k = view.scale();
        // The matrix scales evenly by k and moves the figure's origin to the transformed place,
        // without rotation.
        figure.draw_at(canvas, {k, 0.0f, 0.0f, k, at.x, at.y}, 1.0f);
    });
}

} // namespace zoomfray::scene
