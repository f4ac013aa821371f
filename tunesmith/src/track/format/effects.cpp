/*
 * Reads one effect from text into an Effect and writes an Effect back to text. parse_effect takes
 * the type name and then pulls the parameters from the same token stream in a fixed order, with
 * take_float for required values and optional_float for trailing ones. Some parameters are pulled
 * into range instead of being refused. write_effect prints the values in the order the parser
 * expects them, so the two have to change together.
 */
#include <tunesmith/track/format/effects.hpp>

#include <array>
#include <cmath>

#include <fmt/format.h>

namespace tunesmith::track::format {

namespace {

using song::note::Effect;

// Clamped to 0..1; NaN gives 0.
float unit(float value) {
    return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
}

// Below 0 (or NaN) gives 0.
float non_negative(float value) {
    // Testing '>= 0' is what catches NaN; 'value < 0 ? 0 : value' would return it unchanged.
    return value >= 0.0f ? value : 0.0f;
}

// The fallback applies only when the line has ended; a token that is present but no number is an
// error. Parameters are positional, so a later optional value can be given only together with the
// ones before it.
std::expected<float, ParseError> optional_float(Tokens &tokens, std::string_view label, float fallback,
                                                std::size_t line) {
    const auto token = tokens.next();
    return token ? parse_float(*token, line, label) : fallback;
}

// Reads either a fixed cutoff or 'param', a parameter name and two cutoffs, the first for
// parameter value 0 and the second for 1. 'lowpass param wet 8000 200' gives at_zero 8000 and
// at_one 200. `low` picks the effect type, while `name` is used in messages.
std::expected<Effect, ParseError> parse_filter(Tokens &tokens, std::string_view name, bool low,
                                               std::size_t line) {
    // Peeked, so that in the plain form the token is still there to be read as the cutoff. At the
    // end of the line the empty optional compares unequal, and the plain form then reports the
    // missing cutoff.
    if (tokens.peek() == std::optional<std::string_view>("param")) {
        tokens.next();
        const std::string effect = fmt::format("{} param", name);
        const auto param = tokens.next();
        if (!param) {
            return std::unexpected(err(line, fmt::format("effect '{}' needs a parameter name", effect)));
        }
        auto at_zero = take_float(tokens, "max cutoff", effect, line);
        if (!at_zero) {
            return std::unexpected(at_zero.error());
        }
        auto at_one = take_float(tokens, "min cutoff", effect, line);
        if (!at_one) {
            return std::unexpected(at_one.error());
        }
        if (low) {
            return Effect{Effect::LowpassParam{*at_zero, *at_one, std::string(*param)}};
        }
        return Effect{Effect::HighpassParam{*at_zero, *at_one, std::string(*param)}};
    }
    auto cutoff = take_float(tokens, "cutoff", name, line);
    if (!cutoff) {
        return std::unexpected(cutoff.error());
    }
    if (low) {
        return Effect{Effect::Lowpass{*cutoff}};
    }
    return Effect{Effect::Highpass{*cutoff}};
}

// Three numbers with the labels given, for "echo" and "delay_sync".
std::expected<std::array<float, 3>, ParseError> three(Tokens &tokens, std::string_view effect,
                                                      std::string_view first, std::size_t line) {
    std::array<float, 3> values{};
    // The labels follow the order of values on the line, and parse_effect unpacks the array in
    // that same order.
    const std::array<std::string_view, 3> labels{first, "feedback", "mix"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto value = take_float(tokens, labels[i], effect, line);
        if (!value) {
            return std::unexpected(value.error());
        }
        values[i] = *value;
    }
    return values;
}

// The first token picks the form: a number starts the list of values, and anything else is taken
// as a preset name without checking that such a preset exists. 'reverb hall' gives a NamedReverb,
// while 'reverb 1.4 0.4 0.3' gives room size 1, decay 0.4, mix 0.3 and the default predelay of
// 0.01.
std::expected<Effect, ParseError> parse_reverb(Tokens &tokens, std::size_t line) {
    const auto first = tokens.peek();
    if (!first) {
        return std::unexpected(err(line, "effect 'reverb' missing room_size"));
    }
    if (!reads_as_float(*first)) {
        tokens.next();
        return Effect{Effect::NamedReverb{std::string(*first)}};
    }
    std::array<float, 3> values{};
    const std::array<std::string_view, 3> labels{"room_size", "decay", "mix"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto value = take_float(tokens, labels[i], "reverb", line);
        if (!value) {
            return std::unexpected(value.error());
        }
        values[i] = unit(*value);
    }
    auto predelay = optional_float(tokens, "reverb predelay", 0.01f, line);
    if (!predelay) {
        return std::unexpected(predelay.error());
    }
    return Effect{Effect::Reverb{values[0], values[1], values[2], non_negative(*predelay)}};
}

} // namespace

// `effect` appears only in the message for a missing value; a token that is no number is reported
// by parse_float with the label alone.
std::expected<float, ParseError> take_float(Tokens &tokens, std::string_view label, std::string_view effect,
                                            std::size_t line) {
    const auto token = tokens.next();
    if (!token) {
        return std::unexpected(err(line, fmt::format("effect '{}' missing {}", effect, label)));
    }
    return parse_float(*token, line, label);
}

std::expected<Effect, ParseError> parse_effect(std::string_view text, std::size_t line) {
    Tokens tokens(text);
    const auto name = tokens.next();
    if (!name) {
        return std::unexpected(err(line, "effect needs a type"));
    }
    if (*name == "lowpass" || *name == "highpass") {
        return parse_filter(tokens, *name, *name == "lowpass", line);
    }
    if (*name == "echo" || *name == "delay_sync") {
        const bool echo = *name == "echo";
        // Both effects take three numbers and differ in the meaning of the first, a delay or a
        // count of beats, so its label is chosen here to make the message fit.
        auto values = three(tokens, *name, echo ? "delay" : "beats", line);
        if (!values) {
            return std::unexpected(values.error());
        }
        const auto [first, feedback, mix] = *values;
        if (echo) {
            return Effect{Effect::Echo{first, feedback, mix}};
        }
        // A negative beat count becomes 0 instead of an error.
        return Effect{Effect::DelaySync{first < 0.0f ? 0.0f : first, feedback, mix}};
    }
    if (*name == "tremolo") {
        auto rate = take_float(tokens, "rate", "tremolo", line);
        if (!rate) {
            return std::unexpected(rate.error());
        }
        auto depth = take_float(tokens, "depth", "tremolo", line);
        if (!depth) {
            return std::unexpected(depth.error());
        }
        return Effect{Effect::Tremolo{*rate, *depth}};
    }
    if (*name == "bitcrusher") {
        auto bits = take_float(tokens, "bits", "bitcrusher", line);
        if (!bits) {
            return std::unexpected(bits.error());
        }
        // NaN counts as the lowest depth rather than reaching an undefined conversion.
        const float clamped = *bits >= 1.0f ? (*bits <= 16.0f ? *bits : 16.0f) : 1.0f;
        // The clamp to 1..16 keeps the value inside the range of uint8_t, outside which this
        // conversion would be undefined. The cast drops the fraction, so 'bitcrusher 7.9' gives 7.
        return Effect{Effect::Bitcrusher{static_cast<std::uint8_t>(clamped)}};
    }
    if (*name == "compressor") {
        auto threshold = take_float(tokens, "threshold", "compressor", line);
        if (!threshold) {
            return std::unexpected(threshold.error());
        }
        auto ratio = take_float(tokens, "ratio", "compressor", line);
        if (!ratio) {
            return std::unexpected(ratio.error());
        }
        auto attack = optional_float(tokens, "compressor attack", 0.005f, line);
        if (!attack) {
            return std::unexpected(attack.error());
        }
        auto release = optional_float(tokens, "compressor release", 0.1f, line);
        if (!release) {
            return std::unexpected(release.error());
        }
        // Limits are applied once all four values have been read. A ratio below 1, or NaN, becomes
        // 1: 'compressor 1.5 0.5' ends up with threshold 1, ratio 1, attack 0.005 and release 0.1.
        return Effect{Effect::Compressor{unit(*threshold), *ratio >= 1.0f ? *ratio : 1.0f,
                                         non_negative(*attack), non_negative(*release)}};
    }
    if (*name == "eq") {
        auto low = take_float(tokens, "low_db", "eq", line);
        if (!low) {
            return std::unexpected(low.error());
        }
        auto high = take_float(tokens, "high_db", "eq", line);
        if (!high) {
            return std::unexpected(high.error());
        }
        // A single extra number sets the low frequency: 'eq 3 -2 250' uses 250 and leaves the high
        // one at 3000.
        auto low_freq = optional_float(tokens, "eq low_freq", 300.0f, line);
        if (!low_freq) {
            return std::unexpected(low_freq.error());
        }
        auto high_freq = optional_float(tokens, "eq high_freq", 3000.0f, line);
        if (!high_freq) {
            return std::unexpected(high_freq.error());
        }
        // A NaN frequency counts as "1 or less".
        const auto at_least_one = [](float f) { return f > 1.0f ? f : 1.0f; };
        return Effect{Effect::Eq{*low, *high, at_least_one(*low_freq), at_least_one(*high_freq)}};
    }
    if (*name == "reverb") {
        return parse_reverb(tokens, line);
    }
    return std::unexpected(err(line, fmt::format("unknown effect '{}'", *name)));
}

// Optional parameters are written out in full, so a reverb read without a predelay comes back with
// the default spelled out.
std::string write_effect(const Effect &effect) {
    const auto n = [](float value) { return format_number(value); };
    return std::visit(
        [&](const auto &e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            // The branches must be 'if constexpr', since the alternatives have different members:
            // with a plain 'if', e.cutoff would have to compile for an Echo as well.
            if constexpr (std::is_same_v<T, Effect::Lowpass>) {
                return "lowpass " + n(e.cutoff);
            } else if constexpr (std::is_same_v<T, Effect::Highpass>) {
                return "highpass " + n(e.cutoff);
            } else if constexpr (std::is_same_v<T, Effect::LowpassParam>) {
                return fmt::format("lowpass param {} {} {}", e.param, n(e.at_zero), n(e.at_one));
            } else if constexpr (std::is_same_v<T, Effect::HighpassParam>) {
                return fmt::format("highpass param {} {} {}", e.param, n(e.at_zero), n(e.at_one));
            } else if constexpr (std::is_same_v<T, Effect::Echo>) {
                return fmt::format("echo {} {} {}", n(e.delay), n(e.feedback), n(e.mix));
            } else if constexpr (std::is_same_v<T, Effect::Tremolo>) {
                return fmt::format("tremolo {} {}", n(e.rate), n(e.depth));
            } else if constexpr (std::is_same_v<T, Effect::Bitcrusher>) {
                // The parser casts the bit depth to uint8_t; fmt prints that type as a number,
                // where an iostream would write a character.
                return fmt::format("bitcrusher {}", e.bits);
            } else if constexpr (std::is_same_v<T, Effect::Compressor>) {
                return fmt::format("compressor {} {} {} {}", n(e.threshold), n(e.ratio), n(e.attack),
                                   n(e.release));
            } else if constexpr (std::is_same_v<T, Effect::Eq>) {
                return fmt::format("eq {} {} {} {}", n(e.low_db), n(e.high_db), n(e.low_freq),
                                   n(e.high_freq));
            } else if constexpr (std::is_same_v<T, Effect::DelaySync>) {
                return fmt::format("delay_sync {} {} {}", n(e.beats), n(e.feedback), n(e.mix));
            } else if constexpr (std::is_same_v<T, Effect::Reverb>) {
                return fmt::format("reverb {} {} {} {}", n(e.room_size), n(e.decay), n(e.mix), n(e.predelay));
            } else {
                // Takes the one type not named above, NamedReverb. A new effect type without its
                // own branch lands here and fails to compile unless it has a suitable `preset`
                // member.
                return "reverb " + e.preset;
            }
        },
        effect.kind);
}

} // namespace tunesmith::track::format
