#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tunesmith/song/sound.hpp>
#include <tunesmith/synth/voice.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

// Sounds and pitches turned into something that plays: voices with their tables, sample buffers.
namespace tunesmith::track::player::voices {

// Seeds for varied one-shots; each call of a varied builder takes one (process-wide by design).
extern std::atomic<std::uint32_t> ONESHOT_SEED;

// Mono samples at a rate, played once.
struct SampleBuffer {
    std::uint16_t channels = 1;
    std::uint32_t sample_rate = 44100;
    std::vector<float> samples;
};

// A note's random variation: detune in semitones and a volume factor.
struct Variation {
    float detune = 0.0f;
    float volume = 1.0f;
};
Variation variation(std::uint32_t seed, float detune, float vol_jitter);

// The ratio of pitch q (semitones, equal temperament) to pitch 0.
float pitch_ratio(float q);

struct LfoTables {
    std::vector<float> vibrato;
    std::vector<float> tremolo;
};
std::expected<LfoTables, PlayerError> lfo_tables(const SoundBank &bank, const song::sound::Sound &sound);

std::expected<synth::Voice, PlayerError> voice(const SoundBank &bank, const song::sound::Sound &sound,
                                               float frequency, std::chrono::nanoseconds duration);

std::expected<synth::Voice, PlayerError> sound_oneshot(const SoundBank &bank, std::string_view name,
                                                       float pitch, std::chrono::nanoseconds duration,
                                                       std::uint32_t seed);
std::expected<synth::Voice, PlayerError> sound_oneshot_varied(const SoundBank &bank, std::string_view name,
                                                              float pitch, std::chrono::nanoseconds duration);

std::expected<SampleBuffer, PlayerError>
sample_oneshot(const SoundBank &bank, std::string_view name, float pitch,
               const std::optional<std::filesystem::path> &document_dir, std::uint32_t seed);
std::expected<SampleBuffer, PlayerError>
sample_oneshot_varied(const SoundBank &bank, std::string_view name, float pitch,
                      const std::optional<std::filesystem::path> &document_dir);

std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError>
sound_sustained(const SoundBank &bank, std::string_view name, float pitch);
std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError>
voice_sustained(const SoundBank &bank, const song::sound::Sound &sound, float frequency);

// A plain wave with short linear fades in and out.
std::expected<SampleBuffer, PlayerError> wave_oscillator(const SoundBank &bank, std::string_view wave,
                                                         float frequency, std::chrono::nanoseconds duration);

} // namespace tunesmith::track::player::voices
