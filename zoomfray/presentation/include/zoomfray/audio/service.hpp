#pragma once
// What the shell asks of the game's sound: cues, the master volume, the paused flag, the music of a
// screen and the motion sounds of the characters it listens to. The game's audio implements it, a
// capture records through it; it never needs a device to exist.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <zoomfray/audio/cue.hpp>
#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/played.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::audio {

// A character whose motion sounds play this step.
struct Listener {
    std::reference_wrapper<const character::Character> character;
    std::size_t slot = 0; // the fighter's index in a match, 0 for a level run
    float gain = 1.0f;
};

class AudioService {
public:
    virtual ~AudioService() = default;

    // One cue at once at this scale.
    virtual void play_scaled(Cue cue, float scale) = 0;
    // 0 to 1; a value outside is clamped.
    virtual void set_volume(float volume) = 0;
    virtual float volume() const = 0;
    // While set, no motion sounds play.
    virtual void set_paused(bool paused) = 0;
    // Switches the music; none silences it; the music already playing is kept.
    virtual void set_music(std::optional<music::Music> music) = 0;
    // One step of the motion sounds of the listed characters.
    virtual void update(float dt, std::span<const Listener> listeners) = 0;
    // The cues a recording instance kept since the last call, leaving none; empty for one that plays.
    virtual std::vector<Played> take_recorded() = 0;
};

} // namespace zoomfray::audio
