#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tunesmith::song::note {

// One effect of a layer's chain; the variant's index is the effect's tag.
struct Effect {
    struct Lowpass {
        float cutoff = 0.0f;
        bool operator==(const Lowpass &) const = default;
    };
    struct Highpass {
        float cutoff = 0.0f;
        bool operator==(const Highpass &) const = default;
    };
    // The cutoff moves from `at_zero` to `at_one` as the parameter goes from 0 to 1.
    struct LowpassParam {
        float at_zero = 0.0f;
        float at_one = 0.0f;
        std::string param;
        bool operator==(const LowpassParam &) const = default;
    };
    struct HighpassParam {
        float at_zero = 0.0f;
        float at_one = 0.0f;
        std::string param;
        bool operator==(const HighpassParam &) const = default;
    };
    struct Echo {
        float delay = 0.0f; // seconds
        float feedback = 0.0f;
        float mix = 0.0f;
        bool operator==(const Echo &) const = default;
    };
    struct Tremolo {
        float rate = 0.0f; // hertz
        float depth = 0.0f;
        bool operator==(const Tremolo &) const = default;
    };
    struct Bitcrusher {
        std::uint8_t bits = 16; // 1..16
        bool operator==(const Bitcrusher &) const = default;
    };
    struct Compressor {
        float threshold = 1.0f; // 0..1
        float ratio = 1.0f;     // at least 1
        float attack = 0.005f;  // seconds
        float release = 0.1f;   // seconds
        bool operator==(const Compressor &) const = default;
    };
    struct Eq {
        float low_db = 0.0f;
        float high_db = 0.0f;
        float low_freq = 300.0f;
        float high_freq = 3000.0f;
        bool operator==(const Eq &) const = default;
    };
    // An echo timed in beats; becomes an `Echo` under the song's tempo before processing.
    struct DelaySync {
        float beats = 0.0f;
        float feedback = 0.0f;
        float mix = 0.0f;
        bool operator==(const DelaySync &) const = default;
    };
    struct Reverb {
        float room_size = 0.5f;
        float decay = 0.7f;
        float mix = 0.4f;
        float predelay = 0.01f; // seconds
        bool operator==(const Reverb &) const = default;
    };
    // A reverb taken from a preset of the document; becomes a `Reverb` before processing.
    struct NamedReverb {
        std::string preset;
        bool operator==(const NamedReverb &) const = default;
    };

    using Kind = std::variant<Lowpass, Highpass, LowpassParam, HighpassParam, Echo, Tremolo, Bitcrusher,
                              Compressor, Eq, DelaySync, Reverb, NamedReverb>;
    Kind kind;

    bool operator==(const Effect &) const = default;
};

} // namespace tunesmith::song::note
