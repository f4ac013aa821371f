/*
 * Keeps per-layer volumes and levels that are read and written through load() and store(). An
 * index past the last layer is tolerated: reads give volume 1.0 or default levels, and writes are
 * dropped.
 */
#include <tunesmith/track/mixer/shared_mix.hpp>

namespace tunesmith::track::mixer {

SharedMix::SharedMix(std::span<const float> initial, float master)
    : volumes(initial.size()), levels(initial.size()), master_volume(master) {
    for (std::size_t i = 0; i < initial.size(); ++i) {
        volumes[i].store(initial[i]);
    }
}

float SharedMix::layer_volume(std::size_t i) const {
    return i < volumes.size() ? volumes[i].load() : 1.0f;
}

void SharedMix::set_layer_volume(std::size_t i, float volume) {
    if (i < volumes.size()) {
        volumes[i].store(volume);
    }
}

Levels SharedMix::layer_levels(std::size_t i) const {
    return i < levels.size() ? levels[i].load() : Levels{};
}

system::Seconds SharedMix::position() const {
    // At 44100 frames per second, 66150 frames read as 1.5 seconds.
    return system::Seconds(static_cast<double>(position_frames()) / 44100.0);
}

} // namespace tunesmith::track::mixer
