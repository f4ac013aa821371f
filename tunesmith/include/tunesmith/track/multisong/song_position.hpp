#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tunesmith::track::multisong {

// A named beat of a song. Within one song names are unique and none reads as a number.
struct Marker {
    std::string name;
    float beat = 0.0f;

    bool operator==(const Marker &) const = default;
};

// A place in a song: a beat, or the name of one of its markers.
struct SongPosition {
    struct Beat {
        float beat = 0.0f;
        bool operator==(const Beat &) const = default;
    };
    struct Marker {
        std::string name;
        bool operator==(const Marker &) const = default;
    };

    std::variant<Beat, Marker> kind;

    // A number reads as a beat, any other text as a marker name.
    static SongPosition from_text(std::string_view text);

    // The beat, or the beat of the first marker of that name; none when no marker has it.
    std::optional<float> beat_in(const std::vector<multisong::Marker> &markers) const;

    bool operator==(const SongPosition &) const = default;
};

// The beat as a number, or the marker name.
std::string to_string(const SongPosition &position);

} // namespace tunesmith::track::multisong
