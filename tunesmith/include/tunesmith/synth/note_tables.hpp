#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/note.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

// What a note needs before its voice starts: its sound, wave tables, sample data and breakpoint curves.
namespace tunesmith::track::player {

// A copy of the bank's sound of that name, else the default instrument of that name.
std::expected<song::sound::Sound, PlayerError> resolve_sound(const SoundBank &bank, std::string_view name);

// One 256-entry period of a wave: the bank's wave of that name, else a standard wave.
std::expected<std::vector<float>, PlayerError> resolve_table(const SoundBank &bank, std::string_view name);

// n entries, +1 where i / n < duty, else -1.
std::vector<float> pulse_table(float duty, std::size_t n);

// One table per harmonic, in order: a pulse for a harmonic with a duty, else its wave's table.
std::expected<std::vector<std::vector<float>>, PlayerError>
resolve_waves(const std::vector<song::sound::Harmonic> &harmonics, const SoundBank &bank);

// Decoded mono 44100 Hz samples by path text; shared with every note that plays them.
using SampleCache = std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>>;

// The samples of a sound file as one channel at 44100 Hz, from the cache or decoded and stored there.
std::expected<std::shared_ptr<const std::vector<float>>, PlayerError>
load_sample(const std::filesystem::path &path, SampleCache &cache);

// The file as given when it is absolute or there is no base directory, else joined to the base.
std::filesystem::path resolve_path(const std::optional<std::filesystem::path> &base_dir,
                                   std::string_view file);

// The points repeated n times, copy j squeezed into [j / n, (j + 1) / n].
std::vector<song::WavePoint> repeat_envelope(const std::vector<song::WavePoint> &points, std::uint32_t n);

// The note's volume over its length, scaled by its volume and the factor.
std::vector<song::WavePoint> volume_envelope(const song::note::Note &note, float factor);

// The note's frequency in hertz over its length: its pitch motion plus the offset, under the tuning.
std::vector<song::WavePoint> frequency_envelope(const song::note::Note &note, const song::Tuning &tuning,
                                                float root, float offset);

} // namespace tunesmith::track::player
