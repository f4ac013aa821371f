#pragma once
// The game's sound: cues, the music choice of each screen, the motion sounds of the fighters it listens
// to and the wall-scrape level. No output device is opened yet, so the game's instance is silent while
// its motion bank runs; a recording instance keeps every cue it is asked to play for the soundtrack.
#include <optional>
#include <span>
#include <vector>

#include <zoomfray/audio/motion.hpp>
#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/played.hpp>
#include <zoomfray/audio/service.hpp>

namespace zoomfray::audio {

class Audio final : public AudioService {
public:
    // The game's audio: volume 0.8, no music, nothing heard.
    Audio() = default;
    // A capture instance: cues are recorded instead of played; it never touches a device.
    static Audio recording();

    void play(Cue cue) { play_scaled(cue, 1.0f); }
    // A scale that is not a finite number above 0, or a volume of 0, plays and records nothing.
    void play_scaled(Cue cue, float scale) override;
    void set_volume(float volume) override;
    float volume() const override { return volume_; }
    void set_paused(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }
    // A choice equal to the last one changes nothing.
    void set_music(std::optional<music::Music> choice) override;
    const std::optional<music::Music> &music() const { return music_; }
    // One step: the motion cues of the listeners, then the scrape level eased toward its target.
    void update(float dt, std::span<const Listener> listeners) override;
    // The cues recorded so far, leaving none; always empty for the game's instance.
    std::vector<Played> take_recorded() override;

    bool recording_cues() const { return recorded_.has_value(); }
    // The smoothed wall-scrape level.
    float scrape() const { return scrape_; }
    const motion::Bank &motion() const { return motion_; }

private:
    std::optional<std::vector<Played>> recorded_;
    motion::Bank motion_;
    std::optional<music::Music> music_;
    float volume_ = 0.8f;
    float scrape_ = 0.0f;
    bool paused_ = false;
};

} // namespace zoomfray::audio
