// Makes a layer's effect chain ready to run: beats become seconds, preset names become settings.
#include <tunesmith/track/player/effects.hpp>

namespace tunesmith::track::player::effects {

// Keeps the order and gives one output effect per input, replacing just the two kinds that need
// the tempo or the bank. Runs before `apply_effects`, which does no work for those kinds. One
// unknown preset fails the whole chain.
std::expected<std::vector<song::note::Effect>, PlayerError>
apply_layer_effects(std::span<const song::note::Effect> effects, const song::Tempo &tempo,
                    const SoundBank &bank) {
    using song::note::Effect;
    std::vector<Effect> ready;
    ready.reserve(effects.size());
    for (const Effect &effect : effects) {
        if (const auto *sync = std::get_if<Effect::DelaySync>(&effect.kind)) {
            // The beats are measured from the start of the song, so the delay is one fixed time
            // even if the tempo changes later.
            ready.push_back(Effect{Effect::Echo{tempo.seconds_at(sync->beats), sync->feedback, sync->mix}});
        } else if (const auto *named = std::get_if<Effect::NamedReverb>(&effect.kind)) {
            const auto *preset = bank.reverb_preset(named->preset);
            if (preset == nullptr) {
                return std::unexpected(PlayerError{PlayerError::UnknownReverb{named->preset}});
            }
            ready.push_back(
                Effect{Effect::Reverb{preset->room_size, preset->decay, preset->mix, preset->predelay}});
        } else {
            ready.push_back(effect);
        }
    }
    return ready;
}

} // namespace tunesmith::track::player::effects
