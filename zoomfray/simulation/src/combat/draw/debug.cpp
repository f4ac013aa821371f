// The debug view of campaign combat: the player's boxes and every enemy's body box.
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>

namespace zoomfray::combat::draw {

// Shows the boxes that combat works with. The player's hurtbox is drawn first, then one standing
// box per enemy, and the hitbox last so that it lies over the others. Both player boxes use the
// view of combat.layer, while an enemy's box uses the view of its own layer.
void draw_debug(pictor::Canvas &canvas, const Combat &combat, const camera::Camera &camera, float s) {
    const world::view::ViewTransform player = scene::layer_view(camera, s, static_cast<float>(combat.layer));
    if (combat.hurtbox) {
        outline_rect(canvas, *combat.hurtbox, player, {0.2f, 0.6f, 1.0f, 1.0f});
    }
    for (const enemy::Enemy &e : combat.enemies) {
        // The kind indexes the table behind info(), so a value outside it must be skipped before
        // the size is read.
        if (static_cast<std::size_t>(e.kind) >= enemy::kind_count) {
            continue;
        }
        const geometry::Rect body =
            geometry::Rect::standing(e.position, {e.info().width, e.info().height}, e.frame);
        outline_rect(canvas, body, scene::layer_view(camera, s, static_cast<float>(e.layer)),
                     {0.2f, 0.9f, 0.3f, 1.0f});
    }
    if (combat.hitbox) {
        outline_rect(canvas, *combat.hitbox, player, {1.0f, 0.2f, 0.2f, 1.0f});
    }
}

} // namespace zoomfray::combat::draw
