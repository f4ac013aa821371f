/*
 * Looks up named blocks in the parsed sections and returns borrowed pointers, null when the name
 * is unknown. Subtitles, waves and motifs are unwrapped to the vector inside the block, so a block
 * that exists but is empty gives a pointer to an empty vector, not null.
 */
#include <tunesmith/track/multisong/lookups.hpp>

namespace tunesmith::track::multisong {

const std::vector<song::Subtitle> *resolve_subtitles(const TrackSections &sections, std::string_view name) {
    const auto *found = sections.subtitles.get(name);
    return found ? &found->subtitles : nullptr;
}

const snapshot::Snapshot *resolve_snapshot(const TrackSections &sections, std::string_view name) {
    return sections.snapshots.get(name);
}

const ReverbPreset *resolve_reverb_preset(const TrackSections &sections, std::string_view name) {
    return sections.reverb_presets.get(name);
}

const std::vector<song::WavePoint> *resolve_wave(const TrackSections &sections, std::string_view name) {
    const auto *found = sections.waves.get(name);
    return found ? &found->points : nullptr;
}

const std::vector<song::note::Note> *resolve_motif(const TrackSections &sections, std::string_view name) {
    const auto *found = sections.motifs.get(name);
    return found ? &found->notes : nullptr;
}

} // namespace tunesmith::track::multisong
