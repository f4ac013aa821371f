#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/player/player_error.hpp>

// A song rendered in full without an audio device ("export" itself is a C++ keyword).
namespace tunesmith::track::export_ {

// Interleaved stereo at 44100 Hz: every layer at its plain volume, added up and soft-clipped; "@mute" and
// "@solo" obeyed.
std::expected<std::vector<float>, player::PlayerError>
render_song_stereo(const graph::SongProgram &program, std::string_view song,
                   const std::optional<std::filesystem::path> &base_dir);

// The same, with the caller choosing whether mute and solo are obeyed.
std::expected<std::vector<float>, player::PlayerError>
render_song_stereo_with(const graph::SongProgram &program, std::string_view song,
                        const std::optional<std::filesystem::path> &base_dir, bool honor_mute_solo);

} // namespace tunesmith::track::export_
