#pragma once
// The game's sound: cues as one-shot voices on the output device, the music of each screen fading in and
// out, the motion sounds of the fighters it listens to and the sustained wall-scrape voice. Without an
// output device it is silent while its motion bank and fades run; a recording instance keeps every cue it
// is asked to play for the soundtrack and never touches a device.
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/parse_error.hpp>
#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/graph/song_program.hpp>

#include <zoomfray/audio/device.hpp>
#include <zoomfray/audio/motion.hpp>
#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/played.hpp>
#include <zoomfray/audio/service.hpp>

namespace zoomfray::audio {

// Where the audio takes its documents from and where its error lines go; the game's instance uses the
// built-in documents and standard error. An empty maker gives no sound effects, or no music.
struct Makers {
    using Program = std::expected<tunesmith::track::graph::SongProgram, sectdoc::ParseError>;

    std::function<Program()> sfx;
    std::function<Program(const music::Music &)> music;
    // One "Error: " line, without its line break.
    std::function<void(const std::string &)> report;

    static Makers built_in();
};

class Audio final : public AudioService {
public:
    // The game's audio on the default output device (silent without one): volume 0.8, no music.
    Audio();
    // The same on the given output.
    explicit Audio(tunesmith::system::SoundSystem system, Makers makers = Makers::built_in());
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
    // Renders the choice's music ahead on a thread of its own, so that the next set_music with that
    // choice starts it without waiting for the render; anything it reports is reported then.
    void prepare_music(const music::Music &choice);
    const std::optional<music::Music> &music() const { return music_; }
    // One step: the motion cues of the listeners, the scrape level eased toward its target, the fades,
    // then the scrape voice and the music players on the device.
    void update(float dt, std::span<const Listener> listeners) override;
    // The cues recorded so far, leaving none; always empty for the game's instance.
    std::vector<Played> take_recorded() override;

    bool recording_cues() const { return recorded_.has_value(); }
    // The smoothed wall-scrape level.
    float scrape() const { return scrape_; }
    const motion::Bank &motion() const { return motion_; }
    // None without an output device.
    const Device *device() const { return device_.get(); }
    // The music fading in or playing, and the one fading out.
    const std::optional<Channel> &current() const { return current_; }
    const std::optional<Channel> &fading() const { return fading_; }

private:
    struct Recording {};
    explicit Audio(Recording);

    void play_on_device(Cue cue, float scale);
    void update_scrape_voice();
    void update_music();
    void report(const std::string &line) const;

    std::optional<std::vector<Played>> recorded_;
    // Declared before the players so that they stop before the output closes.
    std::unique_ptr<Device> device_;
    std::optional<Channel> current_;
    std::optional<Channel> fading_;
    motion::Bank motion_;
    Makers makers_;
    std::optional<music::Music> music_;
    // The music rendered ahead and the choice it is for.
    struct Prepared {
        music::Music choice;
        tunesmith::track::player::song_player::PreparedSong song;
    };
    std::optional<Prepared> prepared_;
    float volume_ = 0.8f;
    float scrape_ = 0.0f;
    bool paused_ = false;
    // Set while the scrape voice keeps failing to start, so that its line is printed once.
    bool scrape_failing_ = false;
};

} // namespace zoomfray::audio
