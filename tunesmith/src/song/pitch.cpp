/*
 * Converts a pitch to a frequency through a tuning's ratio, and recognises audio file names by
 * their extension.
 */
#include <tunesmith/song/pitch.hpp>

#include <algorithm>
#include <array>

namespace tunesmith::song {

float pitch_to_frequency_in(const Tuning &tuning, float pitch, float root_frequency) {
    return root_frequency * tuning.ratio(pitch);
}

bool is_audio_filename(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view extension = name.substr(dot + 1);
    constexpr std::array<std::string_view, 4> known{"wav", "mp3", "ogg", "flac"};
    return std::ranges::any_of(known, [&](std::string_view k) {
        // The size check comes first because std::equal reads as many characters from the
        // extension as k has.
        return k.size() == extension.size() &&
               std::equal(k.begin(), k.end(), extension.begin(), [](char a, char b) {
                   // Only the extension's character is lowered, as the known list is already
                   // lowercase; 'W' (87) becomes 'w' (119).
                   return a == ((b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : b);
               });
    });
}

} // namespace tunesmith::song
