// Runs a layer's effect chain over its rendered buffer.
#include <tunesmith/track/player/effects.hpp>

#include <type_traits>

#include "effect_kernels.hpp"

namespace tunesmith::track::player::effects {

namespace {

using song::note::Effect;

// The value of a song parameter: 0 without a map or without the name.
float param_value(const song_player::ParamMap *params, const std::string &name) {
    if (params == nullptr) {
        return 0.0f;
    }
    const auto found = params->find(name);
    return found == params->end() ? 0.0f : found->second;
}

// The cutoff at parameter value v: `at_zero` at 0, `at_one` at 1, extrapolated beyond.
template <class Filter> float cutoff_at(const Filter &filter, const song_player::ParamMap *params) {
    const float v = param_value(params, filter.param);
    // With at_zero 200 and at_one 1000, v = 0.5 gives 600 and v = 1.5 gives 1400; nothing is
    // clamped here.
    return filter.at_zero + (filter.at_one - filter.at_zero) * v;
}

} // namespace

// Runs the effects in list order, each in place on the output of the one before, so the order of
// the chain is part of the sound. `params` may be null, in which case parameter-driven filters sit
// at their `at_zero` cutoff. The chain should come from `apply_layer_effects`: a DelaySync or
// NamedReverb still in it leaves the buffer as it is and reports nothing.
void apply_effects(std::span<float> buffer, std::span<const song::note::Effect> effects,
                   std::uint32_t sample_rate, const song_player::ParamMap *params) {
    const auto fs = static_cast<float>(sample_rate);
    for (const Effect &effect : effects) {
        // The lambda is compiled once per effect kind, so a new kind without a branch of its own
        // fails the static_assert at build time instead of being skipped at run time.
        std::visit(
            [&](const auto &e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, Effect::Lowpass>) {
                    lowpass(buffer, e.cutoff, fs);
                } else if constexpr (std::is_same_v<E, Effect::Highpass>) {
                    highpass(buffer, e.cutoff, fs);
                } else if constexpr (std::is_same_v<E, Effect::LowpassParam>) {
                    // The parameter is read once per call, so the cutoff holds still for the whole
                    // buffer.
                    lowpass(buffer, cutoff_at(e, params), fs);
                } else if constexpr (std::is_same_v<E, Effect::HighpassParam>) {
                    highpass(buffer, cutoff_at(e, params), fs);
                } else if constexpr (std::is_same_v<E, Effect::Echo>) {
                    echo(buffer, e, fs);
                } else if constexpr (std::is_same_v<E, Effect::Tremolo>) {
                    tremolo(buffer, e, fs);
                } else if constexpr (std::is_same_v<E, Effect::Bitcrusher>) {
                    bitcrush(buffer, e.bits);
                } else if constexpr (std::is_same_v<E, Effect::Compressor>) {
                    compress(buffer, e, fs);
                } else if constexpr (std::is_same_v<E, Effect::Eq>) {
                    equalize(buffer, e, fs);
                } else if constexpr (std::is_same_v<E, Effect::Reverb>) {
                    apply_reverb(buffer, e, sample_rate);
                } else {
                    // DelaySync and NamedReverb were replaced by `apply_layer_effects`.
                    static_assert(std::is_same_v<E, Effect::DelaySync> ||
                                  std::is_same_v<E, Effect::NamedReverb>);
                }
            },
            effect.kind);
    }
}

} // namespace tunesmith::track::player::effects
