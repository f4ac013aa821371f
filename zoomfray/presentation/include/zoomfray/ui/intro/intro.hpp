#pragma once
// The versus intro's clock and script: 3.9 s from the versus card through the entrants' panes and the
// wide view to "READY" and "FIGHT!". It hands timed beats to the shell, which plays the sounds, poses
// the fighters and lets the match run at `Fight`; it steps no match and draws nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::ui::intro {

// One fighter shown in the intro, in fighter order.
struct Entrant {
    std::string tag;                  // "P{}" or "CPU {}", numbered from 1 by slot
    std::string name;                 // the fighter's display name
    theme::Packed color = 0;          // the slot's player colour
    std::optional<std::uint8_t> team; // team matches only

    friend bool operator==(const Entrant &, const Entrant &) = default;
};

// The arena as the intro frames it.
struct Stage {
    std::vector<quadrel::vector::Vector> spawns; // each fighter's start position, fighter order
    shot::CameraShot wide;                       // the match camera's framing at the start
    float height = 32.0f; // a fighter's height in world units; close-ups sit half of it above one

    friend bool operator==(const Stage &, const Stage &) = default;
};

// One timed event for the shell. The kinds keep the numbers 0 to 6 the shell maps to cues.
struct Beat {
    enum class Kind : std::uint8_t {
        Start = 0,
        Slam = 1,
        Panes = 2,
        Pose = 3,
        Merge = 4,
        Ready = 5,
        Fight = 6
    };

    Kind kind = Kind::Start;
    std::size_t entrant = 0; // the posing entrant's index; 0 for every other kind

    static constexpr Beat pose(std::size_t entrant) { return {Kind::Pose, entrant}; }

    friend constexpr bool operator==(Beat, Beat) = default;
};

struct TimedBeat {
    float time = 0.0f; // seconds into the intro
    Beat beat;

    friend constexpr bool operator==(TimedBeat, TimedBeat) = default;
};

enum class Phase : std::uint8_t { Intro = 0, Ready = 1, Fight = 2 };

// What the overlay drawing needs of one frame.
struct IntroOverlay {
    bool card = false;          // the versus card is shown
    float clock = 0.0f;         // the intro clock of this frame
    bool slash = false;         // the slash is running
    float slash_progress = 0.0f; // 0 to 1, read only while `slash` is set
    bool tags = false;          // the entrant tags are shown
    float tags_time = 0.0f;     // seconds since they appeared, read only while `tags` is set
    Phase phase = Phase::Intro;
    float phase_time = 0.0f;    // seconds since the phase began (the clock for `Intro`)
    float flash = 0.0f;         // the full-window flash, 0 to 1
    quadrel::vector::Vector shake; // offset as fractions of the window width and height
    bool fighting = false;      // the clock has reached the fight time

    friend bool operator==(const IntroOverlay &, const IntroOverlay &) = default;
};

struct MatchIntro {
    static constexpr std::size_t max_entrants = 4;

    // The stage times, seconds into the intro.
    static constexpr float slam_at = 0.5f;    // the versus card slams in
    static constexpr float slash_from = 1.3f; // the slash from the card into the panes
    static constexpr float slash_to = 1.7f;
    static constexpr float split_at = 1.5f;  // the split panes replace the card
    static constexpr float merge_at = 2.2f;  // the panes begin to close
    static constexpr float merged_at = 2.7f; // one wide view
    static constexpr float ready_at = 2.7f;  // "READY"
    static constexpr float fight_at = 3.2f;  // "FIGHT!": the match starts
    static constexpr float end_at = 3.9f;    // the intro is over

    std::vector<Entrant> entrants; // at most four
    Stage stage;
    std::vector<TimedBeat> beats; // sorted by time
    std::size_t cursor = 0;       // the next beat to hand out
    float clock = 0.0f;           // seconds since the intro began

    // A new intro; entrants past the fourth are dropped.
    static MatchIntro versus(std::vector<Entrant> entrants, Stage stage);

    // Advances the clock by a finite, positive step (any other counts as 0) and returns the beats it
    // reached, in order, each once. A skip below the fight time first jumps to it, passing over the
    // beats before `Fight` without returning them.
    std::vector<Beat> update(float step, bool skip);

    // The close-up of an entrant, half a fighter height above its spawn point (straight up under the
    // wide shot's roll), at the radius; an index without a spawn looks at the wide shot's centre.
    shot::CameraShot close(std::size_t entrant, float radius) const;
    // The frame's shot: the first entrant's close-up behind the card, one pane per entrant from the
    // split time, the panes closing into the wide view from the merge time, then the wide view alone.
    shot::Shot camera(quadrel::vector::Vector size) const;
    // The overlay values of this frame. Both read the clock as at least 0, and as 0 when not finite.
    IntroOverlay overlay() const;

    friend bool operator==(const MatchIntro &, const MatchIntro &) = default;
};

} // namespace zoomfray::ui::intro
