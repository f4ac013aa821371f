/*
 * Paints a world from a fixed viewpoint, without a camera. The sky is drawn in plain canvas
 * coordinates; then the origin moves to the middle of the canvas and the backdrop, the layers from
 * the highest index down and the front scenery follow. A caller can add its own drawing after each
 * layer through on_layer.
 */
#include <cmath>
#include <pictor/canvas.hpp>
#include <zoomfray/scene/still.hpp>
#include <zoomfray/world/ground_drawing.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::scene {

world::view::ViewTransform layer_transform(const Still &still, float position) {
    // Each layer step away shrinks the view by 2 to the power -0.2, about 0.87; one step nearer
    // enlarges it by about 1.15. At still.layer the factor is exactly still.scale.
    const float k = still.scale * std::exp2(-0.2f * (position - still.layer));
    // The offset brings still.centre to the origin on every layer, whatever its scale.
    return {{-still.centre.x * k, -still.centre.y * k}, {k, 0.0f}};
}

void draw_still(pictor::Canvas &canvas, const world::World &world, const Still &still,
                const OnLayer &on_layer) {
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const world::scenery::Scenery &scenery = world.scenery;
    scenery.draw_sky(canvas, width, height);

    canvas.save();
    canvas.translate(width / 2.0f, height / 2.0f);
    const world::view::ViewTransform front_view = layer_transform(still, 0.0f);
    scenery.draw_back(canvas, front_view);
    const auto up = world::ground::world_up(world);
    const world::scenery::LayerTransform transform_of = [&still](float p) {
        return layer_transform(still, p);
    };
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty world skips the loop.
    for (std::size_t i = world.layers.size(); i-- > 0;) {
        const float position = static_cast<float>(i);
        const world::view::ViewTransform view = layer_transform(still, position);
        const float depth = position - still.layer;
        scenery.draw_gap(canvas, position, transform_of, still.layer);
        world::layer::render(world.layers[i], canvas, view, depth, scenery.theme, up);
        scenery.draw_decor(canvas, view, i, depth);
        // An empty callback must not be called, so it is tested first.
        if (on_layer) {
            on_layer(i, view);
        }
    }
    scenery.draw_front(canvas, front_view);
    canvas.restore();
}

} // namespace zoomfray::scene
