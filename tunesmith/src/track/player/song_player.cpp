/*
 * Computes a layer's gain from a bound parameter. A name found in the first map hides the second
 * even when its value is 0, and a name in neither gives silence.
 */
#include <tunesmith/track/player/song_player.hpp>

namespace tunesmith::track::player::song_player {

float eval_volume_binding(const song::note::VolumeBinding &binding, const ParamMap &first,
                          const ParamMap &second) {
    float value = 0.0f;
    if (const auto found = first.find(binding.param); found != first.end()) {
        value = found->second;
    } else if (const auto other = second.find(binding.param); other != second.end()) {
        value = other->second;
    }
    const float gain = value * binding.scale;
    // NaN counts as silence too.
    return gain > 0.0f ? gain : 0.0f;
}

} // namespace tunesmith::track::player::song_player
