/*
 * Represents a place in a song as either a beat number or a marker name, and converts it from
 * text, to text and to a beat.
 */
#include <tunesmith/track/multisong/song_position.hpp>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong {

// Numbers win: '16' becomes beat 16 even if a marker has that name, and text that is no number,
// such as 'chorus', becomes a marker name. An unknown marker is not noticed until beat_in() looks
// for it.
SongPosition SongPosition::from_text(std::string_view text) {
    if (const auto beat = format::float_value(text)) {
        return SongPosition{Beat{*beat}};
    }
    return SongPosition{Marker{std::string(text)}};
}

// The parameter type is qualified because plain Marker means the nested alternative here. A beat
// is returned as it is, without a look at the markers; an unknown name gives nullopt.
std::optional<float> SongPosition::beat_in(const std::vector<multisong::Marker> &markers) const {
    if (const auto *beat = std::get_if<Beat>(&kind)) {
        return beat->beat;
    }
    const auto &name = std::get<Marker>(kind).name;
    for (const auto &marker : markers) {
        if (marker.name == name) {
            return marker.beat;
        }
    }
    return std::nullopt;
}

std::string to_string(const SongPosition &position) {
    if (const auto *beat = std::get_if<SongPosition::Beat>(&position.kind)) {
        return format::format_number(beat->beat);
    }
    return std::get<SongPosition::Marker>(position.kind).name;
}

} // namespace tunesmith::track::multisong
