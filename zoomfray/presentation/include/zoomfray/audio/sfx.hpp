#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <sectdoc/parse_error.hpp>
#include <tunesmith/track/graph/song_program.hpp>

#include <zoomfray/audio/cue.hpp>
#include <zoomfray/course/medal.hpp>

// The recipes of the sound cues: short synth notes on the sounds of the built-in "sfx.track".
namespace zoomfray::audio::sfx {

// One note of a cue: a sound of the document at 440 × 2^(transpose / 12) Hz, held `duration` seconds, started
// `start` seconds after the cue, at `volume` times the sound's own.
struct Blip {
    std::string sound;
    float transpose = 0.0f;
    float duration = 0.0f;
    float start = 0.0f;
    float volume = 1.0f;

    bool operator==(const Blip &) const = default;
};

// The cue's notes in the order they start (one to four).
std::vector<Blip> recipe(CueKind kind, std::uint8_t variant);

// One bell per pitch of the medal, 0.1 s apart.
std::vector<Blip> medal_recipe(shell::Medal medal);

// The built-in sound-effect document's text.
std::string_view document_text();

// The sound-effect document as a program.
std::expected<tunesmith::track::graph::SongProgram, sectdoc::ParseError> program();

} // namespace zoomfray::audio::sfx
