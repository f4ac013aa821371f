#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include <tunesmith/song/effect.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/song_player.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

// The signal processing of a layer's effect chain over one rendered stereo buffer.
namespace tunesmith::track::player::effects {

// The chain ready to run: tempo-synced echoes in seconds under `tempo`, named reverbs replaced by the
// bank's preset; an unknown preset fails the whole chain.
std::expected<std::vector<song::note::Effect>, PlayerError>
apply_layer_effects(std::span<const song::note::Effect> effects, const song::Tempo &tempo,
                    const SoundBank &bank);

// Runs the effects in order over interleaved stereo `buffer` in place; every effect starts from silence.
// `params` gives the song parameters of the parameter-driven filters (absent: every value is 0).
void apply_effects(std::span<float> buffer, std::span<const song::note::Effect> effects,
                   std::uint32_t sample_rate, const song_player::ParamMap *params);

// The feedback-delay-network reverb on its own.
void apply_reverb(std::span<float> buffer, const song::note::Effect::Reverb &reverb, std::uint32_t sample_rate);

} // namespace tunesmith::track::player::effects
