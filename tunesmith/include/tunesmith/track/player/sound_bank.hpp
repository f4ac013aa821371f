#pragma once

#include <string_view>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/note.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/multisong/reverb_preset.hpp>

namespace tunesmith::track::multisong {
struct TrackSections;
}

namespace tunesmith::track::player {

// The name lookups a render needs; each gives a borrowed entry or null.
class SoundBank {
public:
    virtual ~SoundBank() = default;
    virtual const song::note::Layer *layer(std::string_view name) const = 0;
    virtual const std::vector<song::note::Note> *motif(std::string_view name) const = 0;
    virtual const multisong::ReverbPreset *reverb_preset(std::string_view name) const = 0;
    virtual const song::sound::Sound *sound(std::string_view name) const = 0;
    virtual const song::Tuning *tuning(std::string_view name) const = 0;
    virtual const std::vector<song::WavePoint> *wave(std::string_view name) const = 0;
};

// The bank of one loaded document: a linear search of each section by exact name, first entry wins
// (the importing document's, since imports were merged after it). Borrows the sections.
class DocumentBank final : public SoundBank {
public:
    explicit DocumentBank(const multisong::TrackSections &sections) : sections_(&sections) {}

    const song::note::Layer *layer(std::string_view name) const override;
    const std::vector<song::note::Note> *motif(std::string_view name) const override;
    const multisong::ReverbPreset *reverb_preset(std::string_view name) const override;
    const song::sound::Sound *sound(std::string_view name) const override;
    const song::Tuning *tuning(std::string_view name) const override;
    const std::vector<song::WavePoint> *wave(std::string_view name) const override;

private:
    const multisong::TrackSections *sections_;
};

} // namespace tunesmith::track::player
