/*
 * Turns a song's name into what a player needs, and renders single layers to samples.
 * resolve_song_layers looks the song up, has resolve_layers map its layer names to pointers, then
 * derives tempo, length and parameters. render_layer_buffer takes one layer with such a tempo and
 * parameter map and returns it with its effects applied. The resolved layer pointers come from the
 * sections' own lookup, so the sections must outlive them.
 */
#include <tunesmith/track/player/song_layers.hpp>

#include <algorithm>

#include <tunesmith/track/player/effects.hpp>
#include <tunesmith/track/player/render.hpp>

namespace tunesmith::track::player {

std::expected<std::vector<const song::note::Layer *>, PlayerError>
resolve_layers(const multisong::TrackSections &sections, const multisong::Song &song) {
    std::vector<const song::note::Layer *> layers;
    layers.reserve(song.layers.size());
    for (const auto &name : song.layers) {
        const song::note::Layer *layer = sections.layers.get(name);
        if (layer == nullptr) {
            return std::unexpected(PlayerError::UnknownLayer{name});
        }
        layers.push_back(layer);
    }
    return layers;
}

std::expected<SongLayers, PlayerError> resolve_song_layers(const multisong::TrackSections &sections,
                                                           std::string_view name) {
    const multisong::Song *song = sections.songs.get(name);
    if (song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{std::string(name)});
    }
    auto layers = resolve_layers(sections, *song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    const DocumentBank bank(sections);
    SongLayers resolved;
    // fmax returns its other operand when one is NaN, so a NaN, zero or negative bpm becomes 1;
    // the two lines below guard the end ratio and length the same way.
    resolved.tempo.bpm = std::fmax(song->bpm, 1.0f);
    resolved.tempo.end_ratio = std::fmax(song->end_ratio, 0.001f);
    // Reads the layer list, so it must run before the list is moved away on the next line. An
    // empty song gets a tiny positive length instead of 0.
    resolved.tempo.length = std::fmax(song_length(bank, *song, *layers), 1.1920929e-07f);
    resolved.layers = std::move(*layers);
    resolved.params = song_player::ParamMap(song->params.begin(), song->params.end());
    return resolved;
}

std::expected<std::vector<float>, PlayerError>
render_layer_buffer(const song::note::Layer &layer, const SoundBank &bank,
                    const std::optional<std::filesystem::path> &base_dir, const song::Tempo &tempo,
                    const song_player::ParamMap &params) {
    auto buffer = render_layer(layer, bank, base_dir, tempo);
    if (!buffer) {
        return buffer;
    }
    auto ready = effects::apply_layer_effects(layer.effects, tempo, bank);
    if (!ready) {
        return std::unexpected(std::move(ready.error()));
    }
    effects::apply_effects(*buffer, *ready, render_rate, &params);
    return buffer;
}

std::optional<std::string_view> active_subtitle(std::span<const song::Subtitle> subtitles, float beat) {
    // Walking backward finds the latest started subtitle, provided the list is ordered by beat:
    // with starts at 0, 4 and 8, beat 5 gives the one at 4.
    for (auto it = subtitles.rbegin(); it != subtitles.rend(); ++it) {
        if (it->beat <= beat) {
            // An empty text blanks the display from its beat on; without this stop the caller
            // would get an empty view instead of no subtitle.
            if (it->text.empty()) {
                return std::nullopt;
            }
            return std::string_view(it->text);
        }
    }
    return std::nullopt;
}

} // namespace tunesmith::track::player
