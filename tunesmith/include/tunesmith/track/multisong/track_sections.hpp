#pragma once

#include <string>
#include <tuple>

#include <sectdoc/document.hpp>
#include <sectdoc/section.hpp>
#include <sectdoc/sections.hpp>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/multisong/jump.hpp>
#include <tunesmith/track/multisong/motif.hpp>
#include <tunesmith/track/multisong/reverb_preset.hpp>
#include <tunesmith/track/multisong/snapshot.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/subtitle.hpp>
#include <tunesmith/track/multisong/wave.hpp>

namespace tunesmith::track::multisong {

// The nine typed sections of a track document, each claimed by its exact title. Entries keep document
// order; names need not be unique, and every lookup takes the first entry of a name.
struct TrackSections : sectdoc::SectionSet<TrackSections> {
    sectdoc::SectionList<Song> songs;
    sectdoc::SectionList<song::note::Layer> layers;
    sectdoc::SectionList<song::sound::Sound> sounds;
    sectdoc::SectionList<song::Tuning> tunings;
    sectdoc::SectionList<wave::Wave> waves;
    sectdoc::SectionList<subtitle::SubtitleTrack> subtitles;
    sectdoc::SectionList<motif::Motif> motifs;
    sectdoc::SectionList<snapshot::Snapshot> snapshots;
    sectdoc::SectionList<ReverbPreset> reverb_presets;

    static constexpr auto section_titles() {
        return std::tuple{
            sectdoc::titled("Songs", &TrackSections::songs),
            sectdoc::titled("Layers", &TrackSections::layers),
            sectdoc::titled("Sounds", &TrackSections::sounds),
            sectdoc::titled("Tunings", &TrackSections::tunings),
            sectdoc::titled("Waves", &TrackSections::waves),
            sectdoc::titled("Subtitles", &TrackSections::subtitles),
            sectdoc::titled("Motifs", &TrackSections::motifs),
            sectdoc::titled("Snapshots", &TrackSections::snapshots),
            sectdoc::titled("Reverb", &TrackSections::reverb_presets),
        };
    }
};

// A track document: preamble, Meta, the typed sections and the sections no title claims.
using TrackDocument = sectdoc::Document<TrackSections>;

// Reads a track document; track documents are always read without the strict preamble check.
std::expected<TrackDocument, sectdoc::ParseError> parse_track_document(std::string_view text);

// Writes the nine sections back in field order, each entry through its own writer.
std::string serialize(const TrackSections &sections);

// The song a jump names: the first with that name, or null.
const Song *resolve_jump(const TrackSections &sections, const Jump &jump);

} // namespace tunesmith::track::multisong
