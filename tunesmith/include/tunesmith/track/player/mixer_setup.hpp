#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/mixer/mixer_layer.hpp>
#include <tunesmith/track/player/song_player.hpp>

namespace tunesmith::track::player {

// The mixer layers of a song, their initial gains (one per mixer layer) and, per song layer in song order,
// the index of its mixer layer (none for a layer without a buffer).
struct MixerSetup {
    std::vector<mixer::MixerLayer> layers;
    std::vector<float> gains;
    std::vector<std::optional<std::size_t>> slots;
};

// Rendered buffers into mixer layers that start at `start_frame`; stops at the shorter of the two lists.
// An empty buffer gets no mixer layer. A bound layer's gain reads `params` first, then `declared_params`.
MixerSetup build_mixer_from(std::span<const song::note::Layer *const> layers,
                            std::vector<std::optional<std::vector<float>>> buffers,
                            const song_player::ParamMap &declared_params, const song::Tempo &tempo,
                            std::uint64_t start_frame, const song_player::ParamMap &params);

} // namespace tunesmith::track::player
