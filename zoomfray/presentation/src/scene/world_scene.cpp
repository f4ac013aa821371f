/*
 * Paints the sky and then the world as a camera sees it. draw_world goes from the highest layer
 * index to the lowest between the back and front scenery, and draws each character right after its
 * own layer, so lower layers can cover it. It returns the camera's scaled view for drawing that
 * follows.
 */
#include <zoomfray/scene/world_scene.hpp>

#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/world/ground_drawing.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::scene {

namespace {

constexpr std::uint8_t all_ghosts = 6;

} // namespace

void draw_sky(pictor::Canvas &canvas, const world::World &world, quadrel::vector::Vector size) {
    // The whole canvas is cleared by its own dimensions, while the sky is painted to the size
    // passed in.
    canvas.clear_rect(0.0f, 0.0f, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()),
                      pictor::color::Color::white());
    world.scenery.draw_sky(canvas, size.x, size.y);
}

kinema::transform::Transform draw_world(pictor::Canvas &canvas, const world::World &world,
                                        const camera::Camera &camera, float s, CharacterGroups groups,
                                        bool debug) {
    const world::scenery::Scenery &scenery = world.scenery;
    // The backdrops follow the view of layer position 0 at the camera's depth.
    const float base = std::exp2(camera.layer * camera.perspective) * s;
    // Translation and rotor take the same factor, so the backdrop scales about the view's origin.
    // With perspective 0.2, camera layer 2 and s 1, the factor is 2 to the power 0.4, about 1.32.
    const world::view::ViewTransform depth_base{camera.translation * base, camera.rotor * base};
    scenery.draw_back(canvas, depth_base);

    const auto up = world::ground::world_up(world);
    const world::scenery::LayerTransform view_of = [&](float position) {
        return layer_view(camera, s, position);
    };
    for (std::size_t i = world.layers.size(); i-- > 0;) {
        const float position = static_cast<float>(i);
        const float d = position - camera.layer;
        const world::view::ViewTransform view = layer_view(camera, s, position);
        scenery.draw_gap(canvas, position, view_of, camera.layer);
        world::layer::render(world.layers[i], canvas, view, d, scenery.theme, up);
        scenery.draw_decor(canvas, view, i, d);
        for (const std::span<const character::Character> group : groups) {
            for (const character::Character &c : group) {
                // The whole-number layer decides when a character is drawn, and its depth()
                // decides the view it is drawn with, so the two may differ. A character whose
                // layer matches no index is not drawn.
                if (c.state.layer == i) {
                    c.render_with_ghosts(world, canvas, layer_view(camera, s, c.depth()), debug, all_ghosts);
                }
            }
        }
    }
    scenery.draw_front(canvas, depth_base);
    // This is the camera's own view times s, not the view of any one layer from the loop.
    return camera::Camera::scaled(camera.view(), s);
}

} // namespace zoomfray::scene
