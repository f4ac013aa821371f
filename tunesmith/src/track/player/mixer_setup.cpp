/*
 * Pairs layers with their rendered buffers and builds the mixer's input from the pairs that have
 * audio. Mixer layers and gains are compact parallel lists, while `slots` has an entry per pair
 * that leads to its index there, or is empty. Buffers are moved in, not copied.
 */
#include <tunesmith/track/player/mixer_setup.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include <tunesmith/track/player/render.hpp>

namespace tunesmith::track::player {

MixerSetup build_mixer_from(std::span<const song::note::Layer *const> layers,
                            std::vector<std::optional<std::vector<float>>> buffers,
                            const song_player::ParamMap &declared_params, const song::Tempo &tempo,
                            std::uint64_t start_frame, const song_player::ParamMap &params) {
    MixerSetup setup;
    // Surplus entries in the longer list are ignored.
    const std::size_t count = std::min(layers.size(), buffers.size());
    setup.slots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const song::note::Layer &layer = *layers[i];
        std::optional<std::vector<float>> &buffer = buffers[i];
        if (!buffer || buffer->empty()) {
            setup.slots.push_back(std::nullopt);
            continue;
        }
        std::optional<std::uint64_t> loop_start;
        if (layer.loop_length) {
            // A negative or NaN skip becomes 0, so the loop restarts at the beginning.
            loop_start = song_end_frame(tempo, std::fmax(layer.loop_skip, 0.0f));
        }
        // Taken before the layer is added, so it is the new layer's index: full, empty, full gives
        // 0, none, 1.
        setup.slots.push_back(setup.layers.size());
        setup.layers.emplace_back(std::move(*buffer), loop_start, start_frame);
        setup.gains.push_back(layer.volume_binding ? song_player::eval_volume_binding(*layer.volume_binding,
                                                                                      params, declared_params)
                                                   : layer.volume);
    }
    return setup;
}

} // namespace tunesmith::track::player
