/*
 * Builds the voice of one recipe blip from a sound looked up by name, with pitch and gain computed
 * per call.
 */
#include "audio/cue_voice.hpp"

#include <chrono>
#include <cmath>

#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/multisong/resolve.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace zoomfray::audio {

std::optional<std::expected<tunesmith::synth::Voice, tunesmith::track::player::PlayerError>>
blip_voice(const tunesmith::track::multisong::TrackSections &sfx, const sfx::Blip &blip, float volume,
           float scale) {
    const auto *found = tunesmith::track::multisong::resolve_sound(sfx, blip.sound);
    if (!found) {
        return std::nullopt;
    }
    // The gain goes onto a copy, so repeated blips do not compound it.
    auto sound = *found;
    sound.volume = sound.volume * blip.volume * volume * scale;
    // A transpose of 12 gives 880 Hz, -12 gives 220 and 0 leaves 440.
    const float frequency = 440.0f * std::exp2(blip.transpose / 12.0f);
    const auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(static_cast<double>(blip.duration)));
    const tunesmith::track::player::DocumentBank bank(sfx);
    return tunesmith::track::player::voices::voice(bank, sound, frequency, duration);
}

} // namespace zoomfray::audio
