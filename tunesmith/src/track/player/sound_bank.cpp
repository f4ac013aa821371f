/*
 * Answers lookups by name from one document's sections. Results are pointers owned by those
 * sections, which the bank itself only points to, so they must outlive both. For motifs and waves
 * the caller gets the inner list, and null when the name is unknown.
 */
#include <tunesmith/track/player/sound_bank.hpp>

#include <tunesmith/track/multisong/track_sections.hpp>

namespace tunesmith::track::player {

const song::note::Layer *DocumentBank::layer(std::string_view name) const {
    return sections_->layers.get(name);
}

const std::vector<song::note::Note> *DocumentBank::motif(std::string_view name) const {
    const auto *found = sections_->motifs.get(name);
    return found ? &found->notes : nullptr;
}

const multisong::ReverbPreset *DocumentBank::reverb_preset(std::string_view name) const {
    return sections_->reverb_presets.get(name);
}

const song::sound::Sound *DocumentBank::sound(std::string_view name) const {
    return sections_->sounds.get(name);
}

const song::Tuning *DocumentBank::tuning(std::string_view name) const {
    return sections_->tunings.get(name);
}

const std::vector<song::WavePoint> *DocumentBank::wave(std::string_view name) const {
    const auto *found = sections_->waves.get(name);
    return found ? &found->points : nullptr;
}

} // namespace tunesmith::track::player
