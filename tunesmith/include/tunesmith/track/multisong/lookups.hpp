#pragma once

#include <string_view>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/note.hpp>
#include <tunesmith/song/subtitle.hpp>
#include <tunesmith/track/multisong/reverb_preset.hpp>
#include <tunesmith/track/multisong/snapshot.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

// Lookups of the small block types by exact name; the first entry of a name wins; null when none.
namespace tunesmith::track::multisong {

const std::vector<song::Subtitle> *resolve_subtitles(const TrackSections &sections, std::string_view name);
const snapshot::Snapshot *resolve_snapshot(const TrackSections &sections, std::string_view name);
const ReverbPreset *resolve_reverb_preset(const TrackSections &sections, std::string_view name);
const std::vector<song::WavePoint> *resolve_wave(const TrackSections &sections, std::string_view name);
const std::vector<song::note::Note> *resolve_motif(const TrackSections &sections, std::string_view name);

} // namespace tunesmith::track::multisong
