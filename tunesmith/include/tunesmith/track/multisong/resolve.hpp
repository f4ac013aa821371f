#pragma once

#include <string_view>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

// Lookups of songs, layers, sounds and tunings by exact name: the first entry wins, which is the
// importing document's since imports merge after it; null when none has the name.
namespace tunesmith::track::multisong {

const Song *resolve_song(const TrackSections &sections, std::string_view name);
const song::note::Layer *resolve_layer(const TrackSections &sections, std::string_view name);
const song::sound::Sound *resolve_sound(const TrackSections &sections, std::string_view name);
const song::Tuning *resolve_tuning(const TrackSections &sections, std::string_view name);

} // namespace tunesmith::track::multisong
