/*
 * Finds songs, layers, sounds and tunings by name in the parsed sections. The results are borrowed
 * pointers, null for an unknown name, and the sections must outlive them.
 */
#include <tunesmith/track/multisong/resolve.hpp>

namespace tunesmith::track::multisong {

const Song *resolve_song(const TrackSections &sections, std::string_view name) {
    return sections.songs.get(name);
}

const song::note::Layer *resolve_layer(const TrackSections &sections, std::string_view name) {
    return sections.layers.get(name);
}

const song::sound::Sound *resolve_sound(const TrackSections &sections, std::string_view name) {
    return sections.sounds.get(name);
}

const song::Tuning *resolve_tuning(const TrackSections &sections, std::string_view name) {
    return sections.tunings.get(name);
}

} // namespace tunesmith::track::multisong
