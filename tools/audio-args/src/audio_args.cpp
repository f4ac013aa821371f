/*
 * Turns command-line text into audio values and answers bad text with an empty optional or a
 * message for the user. A cue argument is cut by split_fields, and its fields then go to
 * parse_played, which reads them with whole and finite; a music choice goes straight to
 * parse_music. The fields are views into the caller's text, which has to outlive them. Nothing is
 * kept between calls.
 */
#include <audioargs/audio_args.hpp>

#include <cmath>

#include <fmt/format.h>

namespace audioargs {

namespace music = zoomfray::audio::music;

std::optional<float> finite(std::string_view text) {
    float value = 0.0f;
    const auto *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan", hence the isfinite test. The end test refuses trailing
    // text such as "1.5x". Unlike whole, this takes no leading "+".
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::expected<music::Music, std::string> parse_music(std::string_view text) {
    if (text == "title") {
        return music::Music(music::Title{});
    }
    if (text == "results") {
        return music::Music(music::Results{});
    }
    if (text == "results:gold") {
        return music::Music(music::Results{zoomfray::shell::Medal::Gold});
    }
    if (text == "results:silver") {
        return music::Music(music::Results{zoomfray::shell::Medal::Silver});
    }
    if (text == "results:bronze") {
        return music::Music(music::Results{zoomfray::shell::Medal::Bronze});
    }
    if (text.starts_with("level:")) {
        // A bad or missing number, as in "level:" or "level:x", falls through to the common error
        // below. Whether level N exists is not checked here.
        if (const auto index = whole<std::size_t>(text.substr(6))) {
            return music::Music(music::Level{*index});
        }
    }
    return std::unexpected(
        fmt::format("--music needs title, level:N, results or results:gold|silver|bronze, not '{}'", text));
}

// Empty fields are kept: "3,,1" gives three fields, "3," gives two, and empty text gives one empty
// field, so the result is never empty.
std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        // At the last field comma is npos, which as a length means the rest of the text.
        fields.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (comma == std::string_view::npos) {
            return fields;
        }
        from = comma + 1;
    }
}

std::expected<zoomfray::audio::Played, std::string> parse_played(std::span<const std::string_view> fields) {
    namespace audio = zoomfray::audio;
    const auto kind = fields.empty() ? std::nullopt : whole<unsigned>(fields[0]);
    // This test has to come before the cast to CueKind below. The message spells out its upper
    // limit, so it must be changed along with cue_kind_count.
    if (!kind || *kind >= audio::cue_kind_count) {
        return std::unexpected(std::string("the kind needs a whole number from 0 to 39"));
    }
    audio::Played played{1.0f, audio::Cue{static_cast<audio::CueKind>(*kind), 0}};
    if (fields.size() > 1) {
        const auto variant = whole<unsigned>(fields[1]);
        // Checked before narrowing to eight bits, where 256 would wrap to 0. An empty variant is
        // an error too, so a scale can't be given without a variant.
        if (!variant || *variant > 255) {
            return std::unexpected(std::string("the variant needs a whole number from 0 to 255"));
        }
        played.cue.variant = static_cast<std::uint8_t>(*variant);
    }
    if (fields.size() > 2) {
        const auto scale = finite(fields[2]);
        if (!scale) {
            return std::unexpected(std::string("the scale needs a number"));
        }
        played.scale = *scale;
    }
    return played;
}

} // namespace audioargs
