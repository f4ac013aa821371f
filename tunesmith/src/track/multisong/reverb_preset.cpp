/*
 * Reads and writes a reverb preset as one 'key value' pair per line. Parsing brings numbers into
 * range instead of refusing them, while malformed numbers and unknown keys are errors. A key that
 * is absent leaves the preset's default, and a repeated key takes its last value.
 */
#include <tunesmith/track/multisong/reverb_preset.hpp>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong {

namespace {
// Clamped to 0..1; NaN gives 0.
float unit(float value) {
    // NaN fails the first comparison and so takes the 0 branch; 1.7 passes it, fails the second
    // and gives 1.
    return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
}
} // namespace

std::expected<ReverbPreset, sectdoc::ParseError> ReverbPreset::parse(std::span<const std::string> lines) {
    ReverbPreset preset;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        const auto [key, rest] = format::split_first_whitespace(text);
        const auto value = format::float_value(rest);
        // The value is checked before the key, so a line with both wrong is reported for its
        // value.
        if (!value) {
            return std::unexpected(sectdoc::ParseError::section(
                format::err(line, fmt::format("invalid reverb value '{}'", rest))));
        }
        if (key == "room_size") {
            preset.room_size = unit(*value);
        } else if (key == "decay") {
            preset.decay = unit(*value);
        } else if (key == "mix") {
            preset.mix = unit(*value);
        } else if (key == "predelay") {
            // NaN counts as no predelay, like a negative time.
            preset.predelay = *value > 0.0f ? *value : 0.0f;
        } else {
            return std::unexpected(
                sectdoc::ParseError::section(format::err(line, fmt::format("unknown reverb key '{}'", key))));
        }
    }
    return preset;
}

// Writes the four settings even where they equal the defaults, so the text does not depend on what
// the defaults are.
void ReverbPreset::serialize(std::string &out) const {
    using format::format_number;
    out += fmt::format("room_size {}\ndecay {}\nmix {}\npredelay {}\n", format_number(room_size),
                       format_number(decay), format_number(mix), format_number(predelay));
}

} // namespace tunesmith::track::multisong
