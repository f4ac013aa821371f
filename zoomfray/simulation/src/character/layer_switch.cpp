// Moving a character onto another ground layer, and the depth it is drawn at meanwhile.
#include <cmath>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/layer.hpp>

namespace zoomfray::character {

// Eases from the old depth to the layer with a smoothstep over 0.3 seconds. Going from 0 to 1 with
// 0.15 elapsed, b is 0.5 and the depth 0.25 * 2 = 0.5.
float Character::depth() const {
    const float layer = static_cast<float>(state.layer);
    if (!layer_shift) {
        return layer;
    }
    const float b = std::fmin(std::fmax(layer_shift->elapsed / 0.3f, 0.0f), 1.0f);
    return layer_shift->from + (layer - layer_shift->from) * (b * b) * (3.0f - 2.0f * b);
}

bool Character::try_switch_layer(const world::World &world, std::size_t target) {
    // Read before state.layer changes, so a switch made during a running shift starts from the
    // depth reached so far and does not jump.
    const float from = depth();
    if (target >= world.layers.size() || target > 255) {
        return false; // the body's layer is one byte
    }
    if (!layer::body_fits(world.layers[target], positions(stance_size()), body_up())) {
        return false;
    }
    const std::size_t previous = state.layer;
    state.layer = static_cast<std::uint8_t>(target);
    clear_grounds();
    if (target == previous) {
        return true;
    }
    layer_shift = LayerShift{from, 0.0f};
    // An action that cannot be interrupted keeps its animation; the layer and the depth shift
    // change all the same.
    if (animator.action == animator::ActionKind::Free || animator.interruptible) {
        const side::Side old_side = animator.side;
        const animation::AnimationKey old_key = animator.key;
        const float old_time = animator.time;
        animator.key =
            target > previous ? animation::AnimationKey::LayerBack : animation::AnimationKey::LayerFront;
        animator.action = animator::ActionKind::Timed;
        // As long as the blend in depth(), so animation and shift span the same time.
        animator.total = 0.3f;
        animator.interruptible = false;
        animator.time = 0.0f;
        animator.switched(shapes, old_side, old_key, old_time);
    }
    return true;
}

} // namespace zoomfray::character
