#pragma once
// The one gain chain of a cue's notes, live and offline: a blip of the recipe as a voice of its sound.
#include <expected>
#include <optional>

#include <tunesmith/synth/voice.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/player_error.hpp>

#include <zoomfray/audio/sfx.hpp>

namespace zoomfray::audio {

// The blip's sound at sound volume × blip volume × volume × scale, 440 × 2^(transpose / 12) Hz, held for
// the blip's duration; none when the document has no such sound (the blip is skipped).
std::optional<std::expected<tunesmith::synth::Voice, tunesmith::track::player::PlayerError>>
blip_voice(const tunesmith::track::multisong::TrackSections &sfx, const sfx::Blip &blip, float volume,
           float scale);

} // namespace zoomfray::audio
