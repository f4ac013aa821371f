#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/subtitle.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/song_player.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

// Between a loaded document and the mixes: a song's layers, their parallel render, subtitles.
namespace tunesmith::track::player {

// A song ready to render: its layers in "@layer" order, its clamped tempo and its parameter defaults.
struct SongLayers {
    std::vector<const song::note::Layer *> layers;
    song::Tempo tempo;
    song_player::ParamMap params;
};

// The song's layer names looked up in order; the first unknown name fails.
std::expected<std::vector<const song::note::Layer *>, PlayerError>
resolve_layers(const multisong::TrackSections &sections, const multisong::Song &song);

std::expected<SongLayers, PlayerError> resolve_song_layers(const multisong::TrackSections &sections,
                                                           std::string_view name);

// One layer rendered, then its effects run over the buffer.
std::expected<std::vector<float>, PlayerError>
render_layer_buffer(const song::note::Layer &layer, const SoundBank &bank,
                    const std::optional<std::filesystem::path> &base_dir, const song::Tempo &tempo,
                    const song_player::ParamMap &params);

// Every layer on its own thread, joined before returning; one entry per layer in order (none for a layer
// that mute or solo leaves out), or the first error in layer order.
std::expected<std::vector<std::optional<std::vector<float>>>, PlayerError>
render_layers_threaded(std::span<const song::note::Layer *const> layers, const SoundBank &bank,
                       bool honor_mute_solo, const std::optional<std::filesystem::path> &base_dir,
                       const song::Tempo &tempo, const song_player::ParamMap &params);

// The text in force at a beat: the last subtitle at or before it, none when that text is empty.
std::optional<std::string_view> active_subtitle(std::span<const song::Subtitle> subtitles, float beat);

} // namespace tunesmith::track::player
