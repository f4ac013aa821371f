// Moving a character onto another ground layer, and the depth it is drawn at meanwhile.
#include <cmath>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

float Character::depth() const {
    const float layer = static_cast<float>(state.layer);
    if (!layer_shift) {
        return layer;
    }
    const float b = std::fmin(std::fmax(layer_shift->elapsed / 0.3f, 0.0f), 1.0f);
    return layer_shift->from + (layer - layer_shift->from) * (b * b) * (3.0f - 2.0f * b);
}

} // namespace zoomfray::character
