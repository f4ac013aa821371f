#pragma once

#include <string_view>

#include <tunesmith/song/tuning.hpp>

namespace tunesmith::song {

// Frequency in hertz of a pitch counted in tuning steps from the root.
float pitch_to_frequency_in(const Tuning &tuning, float pitch, float root_frequency);

// True when the text after the last "." is, ignoring case, "wav", "mp3", "ogg" or "flac".
bool is_audio_filename(std::string_view name);

} // namespace tunesmith::song
