#pragma once
// What the game's audio holds of the output: the opened device with the sound-effect document and the
// wall-scrape voice, and the music players fading in and out.
#include <optional>
#include <utility>

#include <tunesmith/synth/voice.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/live_player.hpp>

namespace zoomfray::audio {

// The sustained scrape voice and the sink it plays on.
struct ScrapeVoice {
    tunesmith::system::Sink sink;
    tunesmith::synth::VoiceHandle handle;
};

// An opened output. Dropping it releases the scrape voice before its sink stops.
struct Device {
    explicit Device(tunesmith::system::SoundSystem opened) : system(std::move(opened)) {}
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    ~Device();

    tunesmith::system::SoundSystem system;
    // None when the built-in document did not load; music still plays then.
    std::optional<tunesmith::track::multisong::TrackDocument> sfx;
    std::optional<ScrapeVoice> scrape_voice;
};

// A music player with its fade, 0 to 1.
struct Channel {
    tunesmith::track::player::song_player::SongPlayer player;
    float fade = 0.0f;
};

} // namespace zoomfray::audio
